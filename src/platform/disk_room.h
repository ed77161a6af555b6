#pragma once

#include <cstdint>
#include <string>

// The bytes a file may still take on the disk that holds folder, for this process (root may use
// the blocks the file system keeps for it); -1 where the file system does not tell.
int64_t FreeDiskRoom(const std::string& folder);
