#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

// Replaces the contents of a file so that a crash at any moment leaves either the old or the new
// contents on disk, never a mix: the bytes go to a fresh temporary file beside the target
// (created with O_EXCL), are synced, and the temporary file is renamed over the target. A target
// that is a symbolic link keeps its link; the file it points at is replaced. An existing file
// keeps its permission bits. False when any step fails; the target is then unchanged.
bool WriteFileAtomically(const std::filesystem::path& fileName, std::string_view contents);

// The mode a new file of the user gets: 0666 less the process's umask, found without changing it.
mode_t DefaultNewFileMode();

// Makes the entry of a file in its folder (a rename, a new file) last through a power loss.
void SyncFolderOf(const std::string& file);
