#include "engine/mm_timer.h"
#include "running_call.h"
#include "support/message_recorder.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Collects ticks and lets the test wait for a number of them.
class TickLog {
public:
    void Add(const TMMTimerTick& tick) {
        std::lock_guard lock(fLock);
        fTicks.push_back(tick);
        fSignal.notify_all();
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(fLock);
        return fSignal.wait_for(lock, std::chrono::seconds(60), [&] { return fTicks.size() >= count; });
    }
    std::vector<TMMTimerTick> Ticks() {
        std::lock_guard lock(fLock);
        return fTicks;
    }

private:
    std::mutex fLock;
    std::condition_variable fSignal;
    std::vector<TMMTimerTick> fTicks;
};

// A timer that logs its ticks.
class LoggedTimer : public testing::Test {
protected:
    void StartEveryMillisecond() {
        timer.SetInterval(1);
        timer.SetEnabled(true);
    }
    TickLog log;
    TMMTimer timer{[this](const TMMTimerTick& tick) { log.Add(tick); }};
};

TEST(MMTimer, ANewTimerIsDisabledWithInterval5AndResolution3) {
    TMMTimer timer(nullptr);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 5);
    EXPECT_EQ(timer.Resolution(), 3);
}

TEST_F(LoggedTimer, TicksReportTheMillisecondsSinceThePreviousTickAndTheirTotal) {
    StartEveryMillisecond();
    ASSERT_TRUE(log.WaitFor(20));
    timer.SetEnabled(false);
    const auto ticks = log.Ticks();
    EXPECT_EQ(ticks[0].Elapsed, 0);
    EXPECT_EQ(ticks[0].Total, 0);
    int32_t total = 0;
    for (const TMMTimerTick& tick : ticks) {
        EXPECT_GE(tick.Elapsed, 0);
        total += tick.Elapsed;
        EXPECT_EQ(tick.Total, total);
        EXPECT_EQ(tick.Zero, 0);
    }
    EXPECT_GT(total, 0) << "twenty ticks of a 1 ms timer take some time";
}

TEST_F(LoggedTimer, AfterStoppingNoTickComesAndRestartingBeginsAgainAtZero) {
    StartEveryMillisecond();
    ASSERT_TRUE(log.WaitFor(3));
    timer.SetEnabled(false);
    const std::size_t stopped = log.Ticks().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(log.Ticks().size(), stopped);
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(stopped + 1));
    timer.SetEnabled(false);
    EXPECT_EQ(log.Ticks()[stopped].Elapsed, 0);
    EXPECT_EQ(log.Ticks()[stopped].Total, 0);
}

TEST(MMTimer, StoppingWaitsForATickInProgress) {
    RunningCall call;
    TMMTimer timer([&](const TMMTimerTick&) { call.Call(); });
    timer.SetInterval(1);
    timer.SetEnabled(true);
    call.ExpectStopWaits([&] { timer.SetEnabled(false); });
}

TEST(MMTimer, ATimerMayStopItselfFromItsOwnTick) {
    TickLog log;
    TMMTimer* self = nullptr;
    TMMTimer timer([&](const TMMTimerTick& tick) {
        log.Add(tick);
        self->SetEnabled(false);
    });
    self = &timer;
    timer.SetInterval(1);
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(1));
    // The stop happened on the timer thread; the next start must still work.
    while (timer.Enabled())
        std::this_thread::yield();
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(2));
}

// A tick that restarts its own timer goes on after the restart, while the restarted run's first
// ticks fall due: they wait for it, so the callback's state needs no lock of its own. Every run
// begins its count again.
TEST(MMTimer, ATimerRestartedFromItsOwnTickNeverTicksTwiceAtOnce) {
    TickLog log;
    TMMTimer* self = nullptr;
    int ticks = 0;
    int lastEnded = 0;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    TMMTimer timer([&](const TMMTimerTick& tick) {
        if (inside.fetch_add(1) > 0)
            overlaps.fetch_add(1);
        const int n = ++ticks;
        if (n % 4 == 0) {
            self->SetEnabled(false);
            self->SetEnabled(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        lastEnded = n;
        log.Add(tick);
        inside.fetch_sub(1);
    });
    self = &timer;
    timer.SetInterval(1);
    timer.SetEnabled(true);
    ASSERT_TRUE(log.WaitFor(24));
    timer.SetEnabled(false);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(lastEnded, ticks);
    const auto logged = log.Ticks();
    for (std::size_t i = 4; i < logged.size(); i += 4)
        EXPECT_EQ(logged[i].Total, 0) << "the first tick after restart " << i / 4;
}

// The window thread stops the timer while a tick is still to restart it: the stop waits for that
// tick and ends the run it started as well, so once it returns no tick comes and the timer is off.
TEST(MMTimer, AStopFromTheWindowThreadEndsARunThatATickInProgressStarts) {
    std::atomic<bool> entered{false}, stopping{false}, stopped{false}, giveUp{false};
    std::atomic<int> ticks{0};
    TMMTimer* self = nullptr;
    TMMTimer timer([&](const TMMTimerTick&) {
        if (++ticks == 1) {
            entered = true;
            while (!stopping)
                std::this_thread::yield();
            // Long enough for the window thread to be inside its stop.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            self->SetEnabled(false);
            self->SetEnabled(true);
        } else if (giveUp) {
            self->SetEnabled(false);
        }
    });
    self = &timer;
    timer.SetInterval(1);
    timer.SetEnabled(true);
    while (!entered)
        std::this_thread::yield();
    std::thread window([&] {
        stopping = true;
        timer.SetEnabled(false);
        stopped = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stopped && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(stopped) << "the stop waited for ever on the run the tick started";
    // Lets a hung stop end, so that a failure does not hang the test program.
    giveUp = true;
    window.join();
    EXPECT_FALSE(timer.Enabled());
    const int ended = ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ticks, ended) << "a tick came after the stop returned";
}

// The window thread stops and starts the timer thousands of times while every other tick stops
// and restarts its own run, so that stops land in every part of such a tick, also between its
// own stop and its restart, when the timer reads as disabled. Each stop returns with no tick
// running and none to come: a tick that starts before the next start is counted.
TEST(MMTimer, StopsAndRestartsFromBothThreadsLeaveNoTickRunningAfterAStop) {
    std::atomic<int> inside{0}, overlaps{0}, ticks{0}, ticksWhileStopped{0};
    std::atomic<bool> stopped{false};
    TMMTimer* self = nullptr;
    TMMTimer timer([&](const TMMTimerTick&) {
        if (inside.fetch_add(1) > 0)
            overlaps.fetch_add(1);
        if (stopped)
            ticksWhileStopped.fetch_add(1);
        if (ticks.fetch_add(1) % 2 == 0) {
            self->SetEnabled(false);
            std::this_thread::yield();
            self->SetEnabled(true);
            std::this_thread::yield();
        }
        inside.fetch_sub(1);
    });
    self = &timer;
    timer.SetInterval(1);
    int runningAfterStop = 0, enabledAfterStop = 0;
    // A loaded machine may tick seldom: the stops go on until enough ticks were there to meet them.
    for (int i = 0; i < 2000 || (ticks <= 500 && i < 40000); ++i) {
        stopped = false;
        timer.SetEnabled(true);
        // Most stops come at once, before or during the run's first tick; every fourth waits for a tick.
        const int before = ticks;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(i % 4 == 0 ? 50 : 0);
        while (ticks == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        timer.SetEnabled(false);
        stopped = true;
        runningAfterStop += inside.load() != 0;
        enabledAfterStop += timer.Enabled();
        // Now and then long enough for a run left behind to fall due.
        if (i % 16 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_GT(ticks.load(), 500);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(runningAfterStop, 0);
    EXPECT_EQ(enabledAfterStop, 0);
    EXPECT_EQ(ticksWhileStopped.load(), 0);
}

TEST_F(LoggedTimer, ChangingTheIntervalRestartsOnlyOnAChange) {
    StartEveryMillisecond();
    ASSERT_TRUE(log.WaitFor(5));
    timer.SetInterval(1);
    ASSERT_TRUE(log.WaitFor(8));
    // Without a restart the total keeps growing: no tick after the first reports a zero total.
    const auto unchanged = log.Ticks();
    for (std::size_t i = 1; i < unchanged.size(); ++i)
        EXPECT_GE(unchanged[i].Total, unchanged[i - 1].Total);
    const std::size_t before = unchanged.size();
    timer.SetInterval(2);
    ASSERT_TRUE(log.WaitFor(before + 3));
    timer.SetEnabled(false);
    EXPECT_EQ(timer.Interval(), 2);
    const auto ticks = log.Ticks();
    const bool restarted = std::any_of(ticks.begin() + static_cast<long>(before), ticks.end(),
                                       [](const TMMTimerTick& t) { return t.Total == 0 && t.Elapsed == 0; });
    EXPECT_TRUE(restarted);
}

TEST(MMTimer, ResolutionOrIntervalThatCannotBeHadLeaveTheTimerDisabledWithItsMessage) {
    struct Case {
        int32_t resolution, interval;
        const char* message;
    };
    for (const Case& c :
         {Case{0, 5,
               "error: The midi timer on this system does not support the resolution you have selected ..."},
          Case{
              3, 0,
              "error: The midi timer cannot be created ! Try adjusting the midi timer settings in audio/midi "
              "setup ..."}}) {
        MessageRecorder boxes;
        TMMTimer timer(nullptr);
        timer.SetResolution(c.resolution);
        timer.SetInterval(c.interval);
        timer.SetEnabled(true);
        EXPECT_FALSE(timer.Enabled());
        EXPECT_EQ(boxes.boxes, std::vector<std::string>{c.message});
    }
}

} // namespace
