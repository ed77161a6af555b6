#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A file system of its own (a tmpfs of size bytes) mounted at a folder while it lives, in the
// private mount namespace this test program enters before it starts a thread, so that nothing
// outside the program sees it. A filler file takes the room a test does not leave free.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& at, int64_t size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when the disk is mounted, else why it is not.
    const std::string& Failure() const { return failure_; }
    const std::filesystem::path& Path() const { return at_; }
    int64_t Free() const;
    // Grows or shrinks the filler until bytes (rounded up to whole pages) are free.
    void LeaveFree(int64_t bytes);
    // Every file on the disk but the filler, by its path below the mount point.
    std::vector<std::string> Files() const;

private:
    std::filesystem::path at_;
    std::filesystem::path filler_;
    int fillerHandle_ = -1;
    std::string failure_;
};

// Calls look at every step of progress a command shows, until it is called with nothing: a disk is
// at its fullest while a copy runs, and a copy shows its progress.
void LookAtEveryProgressStep(std::function<void()> look);
