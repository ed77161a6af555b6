/*
 * Gives one rerun of the current test its own X server and marks the child with an environment
 * variable, by which OnXcb() keeps it from starting yet another run.
 */
#include "support/xvfb_run.h"

#include "support/x_server.h"

#include <cstdlib>

namespace sw::test {

namespace {

constexpr char kPlatformVariable[] = "SONWICK_TEST_PLATFORM";

} // namespace

bool OnXcb() {
    const char* platform = std::getenv(kPlatformVariable);
    return platform != nullptr && std::string(platform) == "xcb";
}

XcbRun RunThisTestOnXcb(XServerOptions options) {
    // Must outlive the rerun: RunThisTestAgain returns after the child is done, and only then does
    // the destructor stop the server.
    const XServer server(options);
    return RunThisTestAgain({"DISPLAY=" + server.Display(), std::string(kPlatformVariable) + "=xcb"});
}

} // namespace sw::test
