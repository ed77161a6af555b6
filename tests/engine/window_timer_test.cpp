#include "engine/window_timer.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Waits until the timer thread has queued a tick (it queues one at a time).
void WaitForQueuedTick() {
    while (PendingMessageCount() == 0)
        std::this_thread::yield();
}

TEST(WindowTimer, TicksRunOnTheThreadThatDeliversMessagesOneQueuedAtATime) {
    ProcessPostedMessages();
    int ticks = 0;
    TWindowTimer timer(1, [&] { ++ticks; });
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    for (int i = 1; i <= 3; ++i) {
        WaitForQueuedTick();
        // However many intervals passed, one tick waits in the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(PendingMessageCount(), 1u);
        EXPECT_EQ(ticks, i - 1);
        ProcessPostedMessages();
        EXPECT_EQ(ticks, i);
    }
    timer.SetEnabled(false);
    ProcessPostedMessages();
    EXPECT_EQ(ticks, 3);
}

TEST(WindowTimer, ATickQueuedBeforeTheTimerStoppedOrWentIsDropped) {
    ProcessPostedMessages();
    int ticks = 0;
    {
        TWindowTimer timer(1, [&] { ++ticks; });
        timer.SetEnabled(true);
        WaitForQueuedTick();
        timer.SetEnabled(false);
        ProcessPostedMessages();
        EXPECT_EQ(ticks, 0);
        timer.SetEnabled(true);
        WaitForQueuedTick();
    }
    ProcessPostedMessages();
    EXPECT_EQ(ticks, 0);
}

} // namespace
