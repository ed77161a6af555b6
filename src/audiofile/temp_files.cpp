/*
 * Builds temporary file names by asking GetUniqueFileName for one in the system's temporary
 * folder.
 */
#include "audiofile/temp_files.h"

#include <filesystem>

#include "shell/file_helpers.h"

std::string TempFileName(const std::string& prefix, const std::string& ext) {
    return GetUniqueFileName(prefix, std::filesystem::temp_directory_path().string() + "/", ext);
}
