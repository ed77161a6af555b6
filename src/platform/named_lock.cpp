/*
 * Builds one lock from two layers: owner_ and depth_ settle which thread of the process holds it,
 * and flock on fd_ settles it between processes. A taker goes through TakeThread first; only one
 * that gets Claimed tries the file lock, and it must then call EndClaim to record the hold or give
 * ownership back. The thread layer is needed because flock belongs to the open file, which all
 * threads using this object share.
 */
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
    // lstat looks at a symbolic link itself, so a link to a folder fails the S_ISDIR test below.
    if (lstat(folder.c_str(), &st) != 0)
        ThrowErrno("cannot inspect " + folder.string());
    // Any group or other permission bit refuses the folder: mode 0750 leaves 050 after the mask.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        throw std::system_error(std::make_error_code(std::errc::permission_denied),
                                folder.string() + " is not a private folder of this user");
}

// Lock names may hold any character; file names get letters, digits, '-', '_' and '.' as they
// are and every other byte as %XX, so two names never share a file.
std::string FileNameOf(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        // A leading dot is escaped too: ".a/b" becomes "%2Ea%2Fb.lock".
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
    // O_CLOEXEC matters for release: a program started by exec would otherwise inherit the open
    // file and could keep the lock held after this process ends.
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        ThrowErrno("cannot open lock file " + path_.string());
}

NamedLock::~NamedLock() {
    close(fd_);
} // closing the file releases a lock still held

NamedLock::Take NamedLock::TakeThread(Wait wait, Clock::time_point deadline) {
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(state_);
    if (owner_ == me) {
        ++depth_;
        return Take::Again;
    }
    const auto free = [this] { return owner_ == std::thread::id(); };
    if (wait == Wait::Forever)
        released_.wait(lock, free);
    else if (!(wait == Wait::Until ? released_.wait_until(lock, deadline, free) : free()))
        return Take::Failed;
    // The depth stays 0 until EndClaim. Ownership alone keeps other threads out while the caller
    // tries the file lock without holding state_.
    owner_ = me;
    return Take::Claimed;
}

bool NamedLock::EndClaim(bool fileLocked) {
    std::lock_guard lock(state_);
    if (fileLocked) {
        depth_ = 1;
    } else {
        owner_ = std::thread::id();
        released_.notify_one();
    }
    return fileLocked;
}

bool NamedLock::TakeFileLock(bool wait, bool shared) {
    const int mode = shared ? LOCK_SH : LOCK_EX;
    int result;
    do {
        result = flock(fd_, wait ? mode : mode | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void NamedLock::Lock() {
    if (TakeThread(Wait::Forever) == Take::Again)
        return;
    const bool had = TakeFileLock(true);
    // Saved because the mutex and condition calls in EndClaim may change errno before it is
    // reported.
    const int error = errno;
    if (!EndClaim(had)) {
        errno = error;
        ThrowErrno("cannot lock " + path_.string());
    }
}

bool NamedLock::TryLock() {
    return TryTake(false);
}

bool NamedLock::TryLockShared() {
    return TryTake(true);
}

bool NamedLock::TryTake(bool shared) {
    const Take take = TakeThread(Wait::None);
    return take == Take::Again || (take == Take::Claimed && EndClaim(TakeFileLock(false, shared)));
}

bool NamedLock::TryLockFor(std::chrono::milliseconds timeout) {
    // One deadline covers both the wait for the thread layer and the polling of the file lock.
    const auto deadline = Clock::now() + timeout;
    const Take take = TakeThread(Wait::Until, deadline);
    if (take != Take::Claimed)
        return take == Take::Again;
    // flock has no time limit: poll it, backing off up to 10 ms between tries.
    auto pause = std::chrono::microseconds(100);
    bool had;
    // The file lock is tried at least once, even with a zero timeout. Pauses run 100, 200, 400
    // microseconds and so on up to 10000, so the last one may overrun the deadline slightly.
    while (!(had = TakeFileLock(false)) && Clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    return EndClaim(had);
}

bool NamedLock::Unlock() {
    std::lock_guard lock(state_);
    if (owner_ != std::this_thread::get_id())
        return false;
    if (--depth_ == 0) {
        // The file lock goes before the owner is cleared, all under state_. In the other order, a
        // new owner could lock the same fd_ and have this call release it.
        flock(fd_, LOCK_UN);
        owner_ = std::thread::id();
        released_.notify_one();
    }
    return true;
}
