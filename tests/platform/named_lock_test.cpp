/*
 * Exercises a lock shared between processes through one file per name, and owned within a process
 * by the thread that took it. Forked children stand for other processes: they build their own
 * NamedLock and report by exit status or a pipe, since a failed expectation in a child would not
 * reach the parent's results. Threads sharing one object check ownership and counting. The last
 * two tests alter the environment and the lock folder's permissions, so they have to follow those
 * that use the runtime folder.
 */
#include "platform/named_lock.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs Body in a child process and returns its exit status (the child never returns to gtest,
// not even by an exception, which ends it with status 99).
template <class Body> int InChildProcess(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        try {
            _exit(body());
        } catch (...) {
            _exit(99);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which matches none of the statuses the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char kName[] = "SONWICK Unique ID Str XYZ220987";

TEST(NamedLock, LockFilesLiveInTheRuntimeFolderWithOneFilePerName) {
    // The second name is the first with spaces turned to underscores, so it catches a file name
    // made by plain character replacement. The third must not climb out of the folder through its
    // path separators.
    NamedLock a(kName), b("SONWICK_Unique_ID_Str_XYZ220987"), c("../escape/attempt");
    const auto folder = std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "sonwick-locks";
    for (const NamedLock* lock : {&a, &b, &c}) {
        EXPECT_EQ(lock->FilePath().parent_path(), folder) << lock->Name();
        EXPECT_TRUE(std::filesystem::exists(lock->FilePath())) << lock->Name();
    }
    EXPECT_NE(a.FilePath(), b.FilePath());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(NamedLock, AnotherProcessCannotTakeItUntilItIsReleased) {
    NamedLock lock(kName);
    ASSERT_TRUE(lock.TryLock());
    EXPECT_EQ(InChildProcess([] { return NamedLock(kName).TryLock() ? 1 : 0; }), 0);
    EXPECT_EQ(
        InChildProcess([] { return NamedLock(kName).TryLockFor(std::chrono::milliseconds(30)) ? 1 : 0; }), 0);
    EXPECT_TRUE(lock.Unlock());
    EXPECT_EQ(InChildProcess([] { return NamedLock(kName).TryLock() ? 1 : 0; }), 1);
}

TEST(NamedLock, TheKernelReleasesTheLockOfAProcessThatDied) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        try {
            NamedLock lock(kName);
            lock.Lock();
            char byte = 1;
            // The byte tells the parent that the lock is held; without it the parent could try the
            // lock before the child took it.
            [[maybe_unused]] ssize_t n = write(ready[1], &byte, 1);
            pause();
        } catch (...) {
        }
        _exit(0);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    NamedLock lock(kName);
    EXPECT_FALSE(lock.TryLock());
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(lock.TryLockFor(std::chrono::seconds(5)));
    close(ready[0]);
    close(ready[1]);
}

TEST(NamedLock, BlockingLockWaitsForTheOtherProcess) {
    NamedLock lock(kName);
    lock.Lock();
    pid_t child = fork();
    if (child == 0) {
        try {
            NamedLock mine(kName);
            mine.Lock();
            _exit(7);
        } catch (...) {
            _exit(99);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so a child that got past Lock and
    // exited would show its pid here.
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the child did not wait";
    EXPECT_TRUE(lock.Unlock());
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}

TEST(NamedLock, BelongsToTheThreadThatTookItAndIsReentrantForIt) {
    NamedLock lock("gVSTMutex1");
    ASSERT_TRUE(lock.TryLock());
    // Taking it twice needs two Unlock calls, so one release below still leaves other threads shut
    // out.
    ASSERT_TRUE(lock.TryLock());
    std::thread other([&] {
        EXPECT_FALSE(lock.TryLock());
        EXPECT_FALSE(lock.TryLockFor(std::chrono::milliseconds(20)));
        EXPECT_FALSE(lock.Unlock());
    });
    other.join();
    EXPECT_TRUE(lock.Unlock());
    std::thread stillHeld([&] { EXPECT_FALSE(lock.TryLock()); });
    stillHeld.join();
    EXPECT_TRUE(lock.Unlock());
    std::thread free([&] {
        EXPECT_TRUE(lock.TryLock());
        EXPECT_TRUE(lock.Unlock());
    });
    free.join();
}

TEST(NamedLock, AThreadWaitingForItTakesItWhenTheOwningThreadReleasesIt) {
    NamedLock lock("gVSTMutex2");
    // Both waiting calls must wake on a release inside the same process, not only on one from
    // another process.
    const std::function<bool()> waits[] = {
        [&] { return lock.TryLockFor(std::chrono::seconds(30)); },
        [&] { return lock.Lock(), true; },
    };
    for (const auto& wait : waits) {
        lock.Lock();
        std::atomic<bool> had = false;
        std::thread waiter([&] {
            had = wait();
            EXPECT_TRUE(lock.Unlock());
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(had);
        EXPECT_TRUE(lock.Unlock());
        waiter.join();
        EXPECT_TRUE(had);
    }
}

TEST(NamedLock, WithoutRuntimeFolderUsesAPrivateFolderInTmp) {
    unsetenv("XDG_RUNTIME_DIR");
    const auto expected =
        std::filesystem::path("/tmp/sonwick-" + std::to_string(geteuid())) / "sonwick-locks";
    EXPECT_EQ(NamedLock::LockFolder(), expected);
}

TEST(NamedLock, RefusesALockFolderOthersCanWriteTo) {
    const auto folder = NamedLock::LockFolder();
    // This gives the folder mode 0777 in place of the 0700 it is expected to have, and the
    // constructor reports it by throwing.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    EXPECT_THROW(NamedLock("AUDIOPATH_UNIQUE_XID_665112331_Zulk"), std::system_error);
}

} // namespace
