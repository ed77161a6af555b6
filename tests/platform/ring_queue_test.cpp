#include "platform/ring_queue.h"

#include <gtest/gtest.h>

namespace {

TEST(RingQueue, KeepsOrderWhileWrappingAroundAndGrowing) {
    RingQueue<int> queue;
    int pushed = 0, popped = 0;
    // Pushing three and popping two at a time makes the head wander round the ring as it grows.
    for (int round = 0; round < 2000; ++round) {
        for (int i = 0; i < 3; ++i)
            queue.Push(pushed++);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(queue.Pop(), popped++);
        ASSERT_EQ(queue[0], popped);
        ASSERT_EQ(queue[queue.Count() - 1], pushed - 1);
    }
    EXPECT_EQ(queue.Count(), 2000u);
    queue.Release();
    EXPECT_EQ(queue.Count(), 0u);
    queue.Push(5);
    EXPECT_EQ(queue.Pop(), 5);
}

} // namespace
