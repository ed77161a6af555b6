/*
 * Asks the filesystem for its free bytes without throwing and shows the warning through a
 * once-flag, so any number of callers may ask.
 */
#include "shell/ui/editor_free_space.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "base/folders.h"
#include "base/message_boxes.h"

bool EditorSpaceLow(const std::string& folder) {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    return error || space.available < kEditorLowSpaceBytes;
}

void CheckEditorSpaceOnce() {
    static std::once_flag checked;
    std::call_once(checked, [] {
        // The work folder is preferred, then the temporary folder; with both empty the process's
        // current directory is measured.
        const std::string folder = !gAudioWorkDir.empty() ? gAudioWorkDir : gAudioTempDir;
        if (EditorSpaceLow(folder.empty() ? std::filesystem::current_path().string() : folder))
            ShowError(
                "There is less than 20 Megabytes of free space on the current drive. Wave editor might be "
                "unstable.");
    });
}
