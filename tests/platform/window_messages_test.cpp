/*
 * Posts messages to window handles and checks that a procedure runs only when its thread processes
 * the queue, in posted order. The first two tests call ProcessPostedMessages themselves; the last
 * lets QtMessagePump deliver from the Qt event loop while other threads post. Where a procedure
 * uses its own handle, the variable is declared first and captured by reference, since
 * CreateMessageWindow has yet to fill it.
 */
#include "platform/qt_message_pump.h"
#include "platform/window_messages.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

struct Received {
    WindowHandle window;
    MessageCode code;
    WParam wParam;
    LParam lParam;
    bool operator==(const Received&) const = default;
};

TEST(WindowMessages, DeliversInPostedOrderToTheRightWindowAndDropsThoseOfDestroyedWindows) {
    std::vector<Received> log;
    WindowHandle a = 0, b = 0;
    a = CreateMessageWindow([&](MessageCode code, WParam w, LParam l) {
        log.push_back({a, code, w, l});
        return 1;
    });
    b = CreateMessageWindow([&](MessageCode code, WParam w, LParam l) {
        log.push_back({b, code, w, l});
        return 1;
    });
    EXPECT_FALSE(PostWindowMessage(0, 2274, 1, 2));
    // Multiples of 3 go to b and the rest to a, so 0 reaches b, 1 and 2 reach a, and the shared
    // log shows the order across windows.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(PostWindowMessage(i % 3 ? a : b, 2274, i, -i));
    const WindowHandle gone = CreateMessageWindow([](MessageCode, WParam, LParam) -> std::intptr_t {
        ADD_FAILURE() << "a destroyed window got a message";
        return 0;
    });
    PostWindowMessage(gone, 1, 2, 3);
    DestroyMessageWindow(gone);
    EXPECT_FALSE(MessageWindowExists(gone));

    EXPECT_EQ(log.size(), 0u) << "nothing is delivered before the window thread asks";
    // The message posted to the destroyed window is not counted, hence 1000 and not 1001.
    EXPECT_EQ(ProcessPostedMessages(), 1000u);
    ASSERT_EQ(log.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(log[i], (Received{i % 3 ? a : b, 2274, WParam(i), -i}));
    EXPECT_EQ(PendingMessageCount(), 0u);
    DestroyMessageWindow(a);
    DestroyMessageWindow(b);
}

TEST(WindowMessages, MessagesPostedByAProcedureWaitForTheNextTurn) {
    int calls = 0;
    WindowHandle self = 0;
    self = CreateMessageWindow([&](MessageCode, WParam, LParam) {
        ++calls;
        // Reposting on each call would never end if a turn also took messages that arrive during
        // it.
        PostWindowMessage(self, 5, 0, 0);
        return 0;
    });
    PostWindowMessage(self, 5, 0, 0);
    EXPECT_EQ(ProcessPostedMessages(), 1u);
    EXPECT_EQ(PendingMessageCount(), 1u);
    EXPECT_EQ(ProcessPostedMessages(), 1u);
    EXPECT_EQ(calls, 2);
    DestroyMessageWindow(self);
}

TEST(QtMessagePump, TheEventLoopDeliversMessagesPostedFromOtherThreadsOnItsOwnThread) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtMessagePump pump;
    constexpr int kThreads = 4, kEach = 500;
    // Indexed by the posting thread's number, sent as the message code; -1 makes the first
    // expected value 0.
    std::vector<int> lastSeen(kThreads, -1);
    int delivered = 0;
    bool inOrder = true, onWindowThread = true;
    const auto windowThread = std::this_thread::get_id();
    const WindowHandle window = CreateMessageWindow([&](MessageCode code, WParam w, LParam) {
        onWindowThread = onWindowThread && std::this_thread::get_id() == windowThread;
        inOrder = inOrder && int(w) == lastSeen[code] + 1;
        lastSeen[code] = int(w);
        if (++delivered == kThreads * kEach)
            QCoreApplication::quit();
        return 1;
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([=] {
            for (int i = 0; i < kEach; ++i)
                PostWindowMessage(window, t, i, 0);
        });
    // A lost message would leave the loop running for good; after 20 seconds this ends it with 1,
    // which fails the check on exec.
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(app.exec(), 0);
    for (auto& poster : posters)
        poster.join();
    EXPECT_EQ(delivered, kThreads * kEach);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(onWindowThread);
    DestroyMessageWindow(window);
}

} // namespace
