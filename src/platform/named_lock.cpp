#include "platform/named_lock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Makes Folder when missing and checks that it is ours and private: a lock folder that another
// user can write to would let them hold our locks or replace our lock files.
void EnsurePrivateFolder(const std::filesystem::path& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        ThrowErrno("cannot create " + folder.string());
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0)
        ThrowErrno("cannot inspect " + folder.string());
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        throw std::system_error(std::make_error_code(std::errc::permission_denied),
                                folder.string() + " is not a private folder of this user");
}

// Lock names may hold any character; file names get letters, digits, '-', '_' and '.' as they
// are and every other byte as %XX, so two names never share a file.
std::string FileNameOf(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '_' || (c == '.' && !out.empty())) {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out + ".lock";
}

} // namespace

std::filesystem::path NamedLock::LockFolder() {
    std::filesystem::path base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        base = runtime;
    } else {
        base = "/tmp/sonwick-" + std::to_string(geteuid());
        EnsurePrivateFolder(base);
    }
    std::filesystem::path folder = base / "sonwick-locks";
    EnsurePrivateFolder(folder);
    return folder;
}

NamedLock::NamedLock(const std::string& name) : name_(name), path_(LockFolder() / FileNameOf(name)) {
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        ThrowErrno("cannot open lock file " + path_.string());
}

NamedLock::~NamedLock() {
    close(fd_);
} // closing the file releases a lock still held

bool NamedLock::TakeFileLock(bool wait, bool shared) {
    if (depth_ > 0)
        return true;
    const int mode = shared ? LOCK_SH : LOCK_EX;
    int result;
    do {
        result = flock(fd_, wait ? mode : mode | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        owner_ = std::this_thread::get_id();
    return result == 0;
}

void NamedLock::Lock() {
    threadLock_.lock();
    if (!TakeFileLock(true)) {
        threadLock_.unlock();
        ThrowErrno("cannot lock " + path_.string());
    }
    ++depth_;
}

bool NamedLock::TryLock() {
    return TryTake(false);
}

bool NamedLock::TryLockShared() {
    return TryTake(true);
}

bool NamedLock::TryTake(bool shared) {
    if (!threadLock_.try_lock())
        return false;
    if (!TakeFileLock(false, shared)) {
        threadLock_.unlock();
        return false;
    }
    ++depth_;
    return true;
}

bool NamedLock::TryLockFor(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!threadLock_.try_lock_until(deadline))
        return false;
    // flock has no time limit: poll it, backing off up to 10 ms between tries.
    auto pause = std::chrono::microseconds(100);
    while (!TakeFileLock(false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            threadLock_.unlock();
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    ++depth_;
    return true;
}

bool NamedLock::Unlock() {
    if (owner_.load() != std::this_thread::get_id())
        return false;
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        flock(fd_, LOCK_UN);
    }
    threadLock_.unlock();
    return true;
}
