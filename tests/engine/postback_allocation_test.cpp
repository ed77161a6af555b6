// PostbackCall must not allocate on an audio thread once the queue has its working size, and
// must neither allocate nor post after shut-down. Counted by replacing the global allocator.
#include "engine/postback.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

thread_local bool tCounting = false;
thread_local int tAllocations = 0;

} // namespace

void* operator new(std::size_t size) {
    if (tCounting)
        ++tAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct Sink {
    int calls = 0;
    void Take(const TPostbackRecord&) { ++calls; }
};

int AllocationsOfPosting(Sink& sink, int count) {
    tAllocations = 0;
    tCounting = true;
    for (int i = 0; i < count; ++i)
        PostbackCall(i, nullptr, PostbackMethod<Sink, &Sink::Take>(&sink), 0, 0);
    tCounting = false;
    return tAllocations;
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
    InitPostbackWindow();
    DonePostbackWindow();
    Sink sink;
    EXPECT_EQ(AllocationsOfPosting(sink, 100), 0);
    EXPECT_EQ(PendingMessageCount(), 0u);
    ProcessPostedMessages();
    EXPECT_EQ(sink.calls, 0);
}

} // namespace
