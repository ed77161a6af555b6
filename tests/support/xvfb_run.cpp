#include "support/xvfb_run.h"

#include "support/child_process.h"
#include "support/test_env.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sw::test {

namespace {

constexpr char kPlatformVariable[] = "SONWICK_TEST_PLATFORM";

} // namespace

bool OnXcb() {
    const char* platform = std::getenv(kPlatformVariable);
    return platform != nullptr && std::string(platform) == "xcb";
}

XcbRun RunThisTestOnXcb(XServerOptions options) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const XServer server(options);
    const std::string log = (ScratchDir() / "xcb-run.log").string();
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0)
        throw std::runtime_error("cannot create " + log);
    const pid_t pid = SpawnChild({"/proc/self/exe", filter}, output,
                                 {"DISPLAY=" + server.Display(), std::string(kPlatformVariable) + "=xcb"});
    close(output);
    XcbRun run;
    int status = 0;
    if (pid <= 0) {
        run.Output = "cannot start the test again";
        return run;
    }
    if (WaitChild(pid, std::chrono::seconds(240), status)) {
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        StopChild(pid);
    }
    run.Output = FileText(log);
    return run;
}

} // namespace sw::test
