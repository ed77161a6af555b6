/*
 * Builds the list of folders to search for plug-ins and picks the first one that holds a library.
 * The list comes from the environment or from fixed defaults, without a check that the folders
 * exist. The search walks each tree in turn and treats a folder it cannot open as one without
 * plug-ins.
 */
#include "base/vst_plugin_folders.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A folder tree holding thousands of files is not walked to its end: the dialog would wait.
constexpr int kMostEntriesLooked = 20000;

void AddPathList(const char* variable, std::vector<std::string>& folders) {
    const char* value = std::getenv(variable);
    if (!value)
        return;
    std::istringstream list(value);
    // Empty parts are skipped, so "/a::/b:" gives /a and /b.
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty())
            folders.push_back(folder);
}

bool HoldsPlugin(const std::string& folder) {
    std::error_code error;
    fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
    int looked = 0;
    // Any error ends the walk: a missing folder sets it at construction, and a failed increment
    // sets it later. Reaching the entry limit also answers false, even if a library lies further
    // on.
    for (; !error && entry != fs::recursive_directory_iterator() && looked < kMostEntriesLooked;
         entry.increment(error), ++looked) {
        // A separate error code lets a failed file check pass as "not a regular file" without
        // ending the walk.
        std::error_code kind;
        if (entry->path().extension() == ".so" && entry->is_regular_file(kind))
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> VstPluginFolders() {
    std::vector<std::string> folders;
    AddPathList("LXVST_PATH", folders);
    AddPathList("VST_PATH", folders);
    // The test is whether a variable is set, not whether it named a folder: an empty LXVST_PATH
    // still suppresses the defaults and can give an empty list.
    if (std::getenv("LXVST_PATH") || std::getenv("VST_PATH"))
        return folders;
    if (const char* home = std::getenv("HOME"); home && *home) {
        folders.push_back((fs::path(home) / ".lxvst").string());
        folders.push_back((fs::path(home) / ".vst").string());
    }
    for (const char* folder :
         {"/usr/local/lib/lxvst", "/usr/lib/lxvst", "/usr/local/lib/vst", "/usr/lib/vst"})
        folders.emplace_back(folder);
    return folders;
}

std::string FirstFolderWithVstPlugin(const std::vector<std::string>& Folders) {
    for (const std::string& folder : Folders)
        if (HoldsPlugin(folder))
            return folder;
    return {};
}
