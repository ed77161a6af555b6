/*
 * Checks that the DSP lock nests for its holder, keeps other threads out until the last leave, and
 * ignores a leave from a thread that does not hold it.
 */
#include "platform/dsp_lock.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(DspLock, WorksBeforeItsStartUpStepAndIsReentrantForItsHolder) {
    EnterDspLock(); // before CreateDspLock
    EnterDspLock();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        EnterDspLock();
        entered = true;
        LeaveDspLock();
    });
    LeaveDspLock();
    // Gives the other thread time to get in wrongly. A slow start cannot fail the test, since the
    // flag would simply still be false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered) << "the lock was given away while its holder was still inside once";
    LeaveDspLock();
    other.join();
    EXPECT_TRUE(entered);
    CreateDspLock();
}

TEST(DspLock, SerialisesChangesOfManyThreads) {
    CreateDspLock();
    long shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                EnterDspLock();
                // Entering twice makes a leave that releases too early show up as lost increments.
                EnterDspLock();
                ++shared;
                LeaveDspLock();
                LeaveDspLock();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(shared, 8 * 20000);
    FreeDspLocks();
}

TEST(DspLock, LeavingWithoutHavingEnteredChangesNothing) {
    LeaveDspLock();
    EnterDspLock();
    // A leave from another thread must not release this thread's hold.
    std::thread stranger([] { LeaveDspLock(); });
    stranger.join();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        EnterDspLock();
        entered = true;
        LeaveDspLock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    LeaveDspLock();
    other.join();
    EXPECT_TRUE(entered);
}

} // namespace
