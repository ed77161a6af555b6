// PostbackCall must not allocate on an audio thread once the queue has its working size, and
// must neither allocate nor post after shut-down.
#include "engine/postback.h"
#include "platform/window_messages.h"

#include "support/allocation_counter.h"

#include <gtest/gtest.h>

namespace {

struct Sink {
    int calls = 0;
    void Take(const TPostbackRecord&) { ++calls; }
};

int AllocationsOfPosting(Sink& sink, int count) {
    StartCountingAllocations();
    for (int i = 0; i < count; ++i)
        PostbackCall(i, nullptr, PostbackMethod<Sink, &Sink::Take>(&sink), 0, 0);
    return static_cast<int>(StopCountingAllocations());
}

TEST(PostbackAllocation, PostingAllocatesNothingOnceTheQueueHasItsSize) {
    InitPostbackWindow();
    Sink sink;
    AllocationsOfPosting(sink, 1000);
    ProcessPostedMessages();
    EXPECT_EQ(AllocationsOfPosting(sink, 1000), 0);
    ProcessPostedMessages();
    EXPECT_EQ(sink.calls, 2000);
    DonePostbackWindow();
}

TEST(PostbackAllocation, AfterShutDownPostingNeitherAllocatesNorPosts) {
    // What an earlier test of the process left in the queue (a driver's late event) goes first.
    ProcessPostedMessages();
    InitPostbackWindow();
    DonePostbackWindow();
    Sink sink;
    EXPECT_EQ(AllocationsOfPosting(sink, 100), 0);
    EXPECT_EQ(PendingMessageCount(), 0u);
    ProcessPostedMessages();
    EXPECT_EQ(sink.calls, 0);
}

} // namespace
