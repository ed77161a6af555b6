/*
 * Reads the remember settings, names the folder and index file of remembered effects, and clears
 * that folder. Clearing works in two passes, first collecting the paths and then removing them, so
 * an unreadable folder is reported before anything is deleted.
 */
#include "options/fx_options.h"

#include "base/file_helpers.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"

#include <filesystem>
#include <strings.h>
#include <system_error>
#include <vector>

bool RememberFXProgram() {
    return IniReadBool(kFXOptionsSection, kRememberFXProgramKey, true);
}

bool RememberFXPreset() {
    return IniReadBool(kFXOptionsSection, kRememberFXPresetKey, true);
}

std::string RememberedFXFolder() {
    return JoinPath(gPresetsDir, "SonwickFX/");
}

std::string RememberedFXProgramsFile() {
    return RememberedFXFolder() + "idx.ini";
}

bool ClearSavedFXPresets() {
    namespace fs = std::filesystem;
    std::error_code error;
    // Collected first because it is unspecified whether a directory iterator notices files removed
    // while it runs.
    std::vector<fs::path> remembered;
    for (fs::directory_iterator it(RememberedFXFolder(), error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        const std::string ext = path.extension().string();
        // The extension matches in either case, so "Lead.FXP" goes too, while "idx.ini" must match
        // exactly. A folder named like a preset stays.
        if (it->is_regular_file(error) && (name == "idx.ini" || strcasecmp(ext.c_str(), ".fxp") == 0)) {
            remembered.push_back(path);
        }
    }
    if (error && error != std::errc::no_such_file_or_directory) {
        ShowError("The saved effect presets in " + RememberedFXFolder() +
                  " cannot be read: " + error.message());
        return false;
    }
    for (const fs::path& path : remembered) {
        // remove answers false without an error when the file is already gone, which counts as
        // removed. The first real failure ends the loop; files removed before it stay removed.
        if (!fs::remove(path, error) && error) {
            ShowError("The saved effect preset " + path.string() + " cannot be removed: " + error.message());
            return false;
        }
    }
    return true;
}
