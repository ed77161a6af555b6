/*
 * Checks that a window control passes posted messages to the procedure it was given, and that
 * replacing or destroying its window ends that delivery.
 */
#include "engine/window_control.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(WindowControl, TheWindowsMessagesReachItsProcedureUntilItIsDestroyed) {
    std::vector<MessageCode> received;
    TSPWindowControl control;
    EXPECT_FALSE(control.WindowCreated());
    control.CreateWindow([&](MessageCode code, WParam, LParam) -> std::intptr_t {
        received.push_back(code);
        return 0;
    });
    ASSERT_TRUE(control.WindowCreated());
    const WindowHandle first = control.Window();
    PostWindowMessage(first, 11, 0, 0);
    ProcessPostedMessages();
    // A new window replaces the old one, whose pending messages are dropped.
    PostWindowMessage(first, 12, 0, 0);
    // This window is made without a procedure. The old one must not be carried over, so message 13
    // is never recorded and the list stays at 11.
    control.CreateWindow();
    EXPECT_FALSE(MessageWindowExists(first));
    PostWindowMessage(control.Window(), 13, 0, 0);
    ProcessPostedMessages();
    EXPECT_EQ(received, std::vector<MessageCode>{11});
    control.DestroyWindow();
    EXPECT_FALSE(control.WindowCreated());
}

} // namespace
