#pragma once

#include <gtest/gtest.h>
#include <string>

#include "support/this_test_again.h"
#include "support/x_server.h"

namespace sw::test {

// What the test under the window system's own platform left.
using XcbRun = TestRun;

// Runs the current test once more in a new process of this test program, on Qt's xcb platform and
// an X server of its own (support/x_server.h: Xvfb with a 1920 x 1080 screen, on a display it
// picks itself, so that tests running at once never meet), for what only a real window system
// shows: another client's window embedded in ours, the window manager's view of a window. Inside
// that run OnXcb() is true.
XcbRun RunThisTestOnXcb(XServerOptions options = {});
bool OnXcb();

} // namespace sw::test

// The first statement of a test that needs a real window system: outside Xvfb it runs the test
// again there and expects it to pass; inside, the test goes on.
#define RUN_ON_XCB_WITH(options)                                                                             \
    RUN_THIS_TEST_AGAIN_UNLESS(sw::test::OnXcb(), sw::test::RunThisTestOnXcb(options), "on xcb")
#define RUN_ON_XCB() RUN_ON_XCB_WITH(sw::test::XServerOptions{})
// The same with a window manager on that server.
#define RUN_ON_XCB_WITH_WINDOW_MANAGER() RUN_ON_XCB_WITH((sw::test::XServerOptions{.WindowManager = true}))
