/*
 * Drives the postback queue, which takes calls from any thread and runs them on the thread that
 * pumps messages. The tests post with PostbackCall, deliver with ProcessPostedMessages on their
 * own thread, and then compare what small receiver objects logged. The fixture opens the queue
 * before each test and shuts it down afterwards. The tests cover order, cancelling, stray
 * messages, exceptions, shut-down and posting from many threads at once.
 */
#include "base/message_boxes.h"
#include "engine/postback.h"
#include "support/message_recorder.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// An object that posts: it logs the calls of its two methods.
struct Poster {
    // Plain vectors need no lock: both methods run inside ProcessPostedMessages on the test's
    // thread, even when other threads posted the calls.
    std::vector<TPostbackRecord> first, second;
    void First(const TPostbackRecord& record) { first.push_back(record); }
    void Second(const TPostbackRecord& record) { second.push_back(record); }
    // Built anew on each call. Two results for the same object and method compare equal, so a
    // fresh one can check a record's Callback or cancel earlier calls.
    TPostbackMethod FirstMethod() { return PostbackMethod<Poster, &Poster::First>(this); }
    TPostbackMethod SecondMethod() { return PostbackMethod<Poster, &Poster::Second>(this); }
};

class Postback : public testing::Test {
protected:
    void SetUp() override { InitPostbackWindow(); }
    void TearDown() override { DonePostbackWindow(); }
};

TEST_F(Postback, DeliversEveryCallOnceInPostedOrderWithItsRecord) {
    Poster poster;
    int data = 0;
    PostbackCall(12217, &data, poster.FirstMethod(), 0.5f, 0);
    PostbackCall(12218, nullptr, poster.FirstMethod(), -1.0f, 7);
    EXPECT_TRUE(poster.first.empty()) << "a postback never runs on the posting call";
    ProcessPostedMessages();
    ASSERT_EQ(poster.first.size(), 2u);
    EXPECT_EQ(poster.first[0].RequestCode, 12217);
    EXPECT_EQ(poster.first[0].Pointer, &data);
    EXPECT_EQ(poster.first[0].Value, 0.5f);
    EXPECT_EQ(poster.first[0].Callback, poster.FirstMethod());
    EXPECT_EQ(poster.first[1].RequestCode, 12218);
    EXPECT_EQ(poster.first[1].Extra, 7);
    // Pumping again shows that a delivered call has left the queue and does not run twice.
    ProcessPostedMessages();
    EXPECT_EQ(poster.first.size(), 2u);
}

TEST_F(Postback, CancellingRemovesOnlyCallsOfTheSameRoutineAndObject) {
    Poster a, b;
    for (int i = 0; i < 3; ++i) {
        // The second call shares only the object with the cancelled pair and the third only the
        // routine, so a cancel that compared just one half would remove too much. Of the nine
        // queued calls, six must remain.
        PostbackCall(i, nullptr, a.FirstMethod(), 0, 0);
        PostbackCall(i, nullptr, a.SecondMethod(), 0, 0);
        PostbackCall(i, nullptr, b.FirstMethod(), 0, 0);
    }
    CancelPostbacks(a.FirstMethod());
    ProcessPostedMessages();
    EXPECT_EQ(a.first.size(), 0u);
    EXPECT_EQ(a.second.size(), 3u);
    EXPECT_EQ(b.first.size(), 3u);
}

// Logs every call of every object in one shared sequence.
using OrderLog = std::vector<std::pair<void*, int>>;

struct Logged {
    // A reference, so that several objects append to one log and their relative order can be seen.
    OrderLog& order;
    void Take(const TPostbackRecord& record) { order.push_back({this, record.RequestCode}); }
    TPostbackMethod Method() { return PostbackMethod<Logged, &Logged::Take>(this); }
};

TEST_F(Postback, TheMessageOfACancelledCallNeverRunsALaterOne) {
    OrderLog order;
    Logged x{order}, y{order};
    PostbackCall(1, nullptr, x.Method(), 0, 0);
    // The cancel covers only what is queued at this moment: x's later call, with code 2, still
    // runs. Since y reuses code 1, the log stores the object beside the code to tell whose call
    // ran.
    CancelPostbacks(x.Method());
    PostbackCall(1, nullptr, y.Method(), 0, 0);
    PostbackCall(2, nullptr, x.Method(), 0, 0);
    ProcessPostedMessages();
    const OrderLog expected = {{&y, 1}, {&x, 2}};
    EXPECT_EQ(order, expected);
}

TEST_F(Postback, MessagesWithoutTheMarkOrWithoutAQueuedCallRunNothing) {
    Poster poster;
    PostbackCall(1, nullptr, poster.FirstMethod(), 0, 0);
    const WParam unknown = WParam(1) << 60;
    // With the marker the answer is 1, although no queued call has this number.
    EXPECT_EQ(PostbackWndProc(kPostbackMessage, unknown, kPostbackMarker), 1);
    for (LParam other : {kPostbackMarker + 1, LParam(0)})
        for (WParam w = 0; w < 4; ++w)
            EXPECT_EQ(PostbackWndProc(kPostbackMessage, w, other), 0);
    // The number 0 is refused even with the marker, unlike the unknown number above.
    EXPECT_EQ(PostbackWndProc(kPostbackMessage, 0, kPostbackMarker), 0);
    EXPECT_TRUE(poster.first.empty());
    // The call posted at the start is still queued: the direct calls of the window procedure did
    // not use it up.
    ProcessPostedMessages();
    EXPECT_EQ(poster.first.size(), 1u);
}

struct Thrower {
    int calls = 0;
    void Throw(const TPostbackRecord&) {
        // Counted before the throw, because nothing after it would run.
        ++calls;
        throw std::runtime_error("refresh failed");
    }
};

TEST_F(Postback, AnExceptionFromACallIsReportedAndTheOthersStillRun) {
    Thrower thrower;
    Poster poster;
    PostbackCall(1000, nullptr, PostbackMethod<Thrower, &Thrower::Throw>(&thrower), 0, 0);
    PostbackCall(1001, nullptr, poster.FirstMethod(), 0, 0);
    CaptureStderr();
    // The call that throws counts as processed too, hence 2.
    EXPECT_EQ(ProcessPostedMessages(), 2u);
    const std::string report = GetCapturedStderr();
    EXPECT_EQ(thrower.calls, 1);
    EXPECT_EQ(poster.first.size(), 1u);
    EXPECT_NE(report.find("refresh failed"), std::string::npos) << report;
    // The report on stderr names the request code, while the message box in the next test shows
    // the exception's text alone.
    EXPECT_NE(report.find("1000"), std::string::npos) << report;
}

TEST_F(Postback, AnExceptionFromACallIsShownToTheUser) {
    Thrower thrower;
    MessageRecorder messages;
    PostbackCall(1000, nullptr, PostbackMethod<Thrower, &Thrower::Throw>(&thrower), 0, 0);
    ProcessPostedMessages();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ("error: refresh failed", messages.boxes[0]) << "in its own words, without the request";
}

TEST_F(Postback, AfterShutDownCallsAreDroppedAndQueuedOnesNeverRun) {
    Poster poster;
    PostbackCall(1, nullptr, poster.FirstMethod(), 0, 0);
    // Call 1 was queued while the queue was open, call 2 comes when it is already shut. Neither
    // may run, not even after the queue is opened again below, where only call 3 arrives.
    DonePostbackWindow();
    PostbackCall(2, nullptr, poster.FirstMethod(), 0, 0);
    ProcessPostedMessages();
    EXPECT_TRUE(poster.first.empty());
    InitPostbackWindow();
    PostbackCall(3, nullptr, poster.FirstMethod(), 0, 0);
    ProcessPostedMessages();
    ASSERT_EQ(poster.first.size(), 1u);
    EXPECT_EQ(poster.first[0].RequestCode, 3);
}

// One poster per thread; each call carries its sequence number in RequestCode.
struct SequenceChecker {
    int next = 0;
    int outOfOrder = 0;
    void Take(const TPostbackRecord& record) {
        if (record.RequestCode != next)
            ++outOfOrder;
        // Follows the code that came, so one gap counts once. With codes 0, 1, 3, 4 the 3 is
        // counted, next becomes 4, and 4 fits again.
        next = record.RequestCode + 1;
    }
    TPostbackMethod Method() { return PostbackMethod<SequenceChecker, &SequenceChecker::Take>(this); }
};

TEST_F(Postback, EightThreadsPostingAHundredThousandCallsEachGetEveryOneOnceInOrder) {
    constexpr int kThreads = 8, kEach = 100000;
    // Sized before the threads start: the queued calls hold pointers to the elements, which must
    // not move.
    std::vector<SequenceChecker> checkers(kThreads);
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                PostbackCall(i, nullptr, checkers[t].Method(), 0, 0);
            // Lowered only after the thread's last post, so at zero every call has been posted.
            --running;
        });
    // The window thread drains while the audio threads post.
    while (running > 0)
        ProcessPostedMessages();
    for (auto& thread : threads)
        thread.join();
    // Calls posted after the loop's last pump may still be waiting when running reaches zero.
    while (PendingMessageCount() > 0)
        ProcessPostedMessages();
    for (int t = 0; t < kThreads; ++t) {
        // Together the two checks prove that each call came exactly once: with none out of order,
        // the codes ran from 0 upwards in steps of one, and next shows that they reached the last.
        EXPECT_EQ(checkers[t].next, kEach) << "thread " << t;
        EXPECT_EQ(checkers[t].outOfOrder, 0) << "thread " << t;
    }
}

TEST_F(Postback, CancellingOnePairAfterManyThreadsPostedLeavesTheOthers) {
    constexpr int kThreads = 8, kEach = 2000;
    std::vector<Poster> posters(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                PostbackCall(i, nullptr, posters[t].FirstMethod(), 0, 0);
                PostbackCall(i, nullptr, posters[t].SecondMethod(), 0, 0);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Cancelled only after the joins, when all 32000 calls are queued and none has been delivered.
    // 2000 of them go and 30000 remain.
    CancelPostbacks(posters[3].FirstMethod());
    ProcessPostedMessages();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(posters[t].first.size(), t == 3 ? 0u : std::size_t(kEach)) << "thread " << t;
        // Stops the test on a wrong size, as the loop below indexes up to kEach.
        ASSERT_EQ(posters[t].second.size(), std::size_t(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(posters[t].second[i].RequestCode, i);
    }
}

} // namespace
