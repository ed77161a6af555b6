/*
 * Multiplies the free blocks that statvfs reports by the fragment size, the unit in which it
 * counts them.
 */
#include "platform/disk_room.h"

#include <sys/statvfs.h>
#include <unistd.h>

int64_t FreeDiskRoom(const std::string& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &disk) != 0 || disk.f_blocks == 0)
        return -1;
    const auto blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return int64_t(blocks) * int64_t(disk.f_frsize);
}
