// The thread that calls into libjack for the window thread, with calls that hang in place of
// libjack's.
#include "platform/jack_caller.h"

#include "jack_client_checks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How much later than its bound a caller's wait may end on a machine whose cores busy processes
// share: a thread that waited is held back for seconds there (up to 9.5 s seen).
constexpr auto kCallerSlack = 15s;

// A call that hangs is waited for its bound and no longer; every call after it is refused at once
// without being made, until the one that hung returns after all: its result then goes to the
// call's late handler, the calls queued behind it run, and the caller can be used again.
TEST(JackCallerTest, ACallThatHangsIsWaitedForItsBoundAndTheCallsAfterItAreRefused) {
    constexpr auto bound = 5s;
    JackCaller caller(bound);
    std::binary_semaphore release(0);
    std::atomic<int> late{0};
    auto start = Clock::now();
    const auto hung = caller.Call<int>(
        [&] {
            release.acquire();
            return 7;
        },
        [&](int result) { late = result; });
    const auto waited = Clock::now() - start;
    EXPECT_FALSE(hung);
    EXPECT_GE(waited, bound);
    EXPECT_LT(waited, bound + kCallerSlack);
    EXPECT_TRUE(caller.Stuck());
    EXPECT_TRUE(caller.TakeStuckNews());
    EXPECT_FALSE(caller.TakeStuckNews()) << "told once";

    std::atomic<bool> made{false};
    start = Clock::now();
    EXPECT_EQ(caller.Run([&] { made = true; }), JackCallEnd::Refused);
    EXPECT_FALSE(caller.Call<int>([&] {
        made = true;
        return 2;
    }));
    EXPECT_LT(Clock::now() - start, bound) << "refused at once";
    std::atomic<bool> queued{false};
    caller.After([&] { queued = true; });
    EXPECT_FALSE(caller.Recover(50ms)) << "the call still hangs";
    EXPECT_TRUE(caller.Stuck());

    release.release();
    ASSERT_TRUE(caller.Recover(60s));
    EXPECT_EQ(late.load(), 7);
    EXPECT_TRUE(queued);
    EXPECT_FALSE(made) << "a refused call is never made";
    EXPECT_FALSE(caller.Stuck());
    EXPECT_FALSE(caller.TakeStuckNews());
    EXPECT_EQ(caller.Call<int>([] { return 3; }), 3);
}

// Two threads ask at once (the window thread and the watch of a client's periods): the call queued
// behind one that hangs is refused as soon as that one is given up, without waiting out its own
// bound, and is never made; the caller is told stuck once.
TEST(JackCallerTest, ACallQueuedBehindOneThatIsGivenUpIsRefusedWithIt) {
    constexpr auto bound = 5s;
    JackCaller caller(bound);
    std::binary_semaphore release(0);
    std::atomic<bool> began{false};
    std::thread first([&] {
        EXPECT_EQ(caller.Run([&] {
            began = true;
            release.acquire();
        }),
                  JackCallEnd::Abandoned);
    });
    ASSERT_TRUE(WaitUntil([&] { return began.load(); }));
    std::this_thread::sleep_for(bound / 2);
    const auto start = Clock::now();
    std::atomic<bool> made{false};
    EXPECT_EQ(caller.Run([&] { made = true; }), JackCallEnd::Refused);
    const auto waited = Clock::now() - start;
    first.join();
    EXPECT_LT(waited, bound) << "refused with the call before it";
    EXPECT_TRUE(caller.TakeStuckNews());
    EXPECT_FALSE(caller.TakeStuckNews()) << "told once";
    release.release();
    ASSERT_TRUE(caller.Recover(60s));
    EXPECT_FALSE(made) << "a refused call is never made";
}

// A caller that goes while its call hangs returns at once and leaves the call what it holds: it
// is let go of once the call returns, never before.
TEST(JackCallerTest, ACallerThatGoesWhileItsCallHangsLeavesTheCallWhatItHolds) {
    auto held = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = held;
    auto release = std::make_shared<std::binary_semaphore>(0);
    std::atomic<bool> afterRan{false};
    Clock::time_point start;
    {
        JackCaller caller(100ms);
        EXPECT_EQ(caller.Run([held, release] { release->acquire(); }), JackCallEnd::Abandoned);
        caller.After([held, &afterRan] { afterRan = true; });
        held.reset();
        start = Clock::now();
    }
    EXPECT_LT(Clock::now() - start, kCallerSlack);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(watch.expired());
    EXPECT_FALSE(afterRan);
    release->release();
    EXPECT_TRUE(WaitUntil([&] { return watch.expired(); }));
    EXPECT_TRUE(afterRan) << "what was queued before the caller went still runs";
}

} // namespace
