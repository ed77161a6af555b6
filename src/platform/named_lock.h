#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

// A lock shared by name between processes of the same user: single instance, audio folder and
// plug-in guards. It is an flock() on a lock file in $XDG_RUNTIME_DIR (else a private folder in
// /tmp), so the kernel releases it when the holding process ends, however it ends.
// Within the process the lock belongs to the thread that took it and may be taken again by that
// thread (each Lock or successful TryLock is matched by one Unlock).
class NamedLock {
public:
    // Opens (creating when needed) the lock file of Name. Throws std::system_error when the lock
    // folder or file cannot be opened.
    explicit NamedLock(const std::string& name);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Waits until the lock is had.
    void Lock();
    // Takes the lock only when nobody else holds it.
    bool TryLock();
    // Waits at most Timeout; true when the lock was had.
    bool TryLockFor(std::chrono::milliseconds timeout);
    // Takes a shared hold only when nobody holds the lock exclusively: any number of holders, in
    // any processes, may share it, and TryLock fails while one does. Unlock releases it.
    bool TryLockShared();
    // Releases one hold; a thread that does not hold the lock releases nothing (false).
    bool Unlock();

    const std::string& Name() const { return name_; }
    const std::filesystem::path& FilePath() const { return path_; }

    // The folder that holds the lock files (created private to the user when missing).
    static std::filesystem::path LockFolder();

private:
    using Clock = std::chrono::steady_clock;
    enum class Wait { None, Until, Forever };
    // Again: the caller already held the lock and now holds it once more. Claimed: the caller now
    // owns it within the process and must take the file lock, then EndClaim.
    enum class Take { Failed, Again, Claimed };

    // Makes the calling thread the lock's owner within the process, waiting as Wait says while
    // another thread owns it.
    Take TakeThread(Wait wait, Clock::time_point deadline = {});
    bool TakeFileLock(bool wait, bool shared = false);
    // Ends a claim: the first hold when the file lock was had, else no owner. Gives FileLocked.
    bool EndClaim(bool fileLocked);
    bool TryTake(bool shared);

    std::string name_;
    std::filesystem::path path_;
    int fd_ = -1;
    // The owning thread and its holds. A plain mutex and a condition variable rather than a timed
    // mutex: the owner is plain data, so destroying a held lock is well defined, and the timed wait
    // is one that thread checkers follow.
    std::mutex state_;
    std::condition_variable released_;
    std::thread::id owner_; // guarded by state_
    int depth_ = 0;         // guarded by state_
};
