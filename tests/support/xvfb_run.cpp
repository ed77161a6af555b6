#include "support/xvfb_run.h"

#include "support/child_process.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sw::test {

namespace {

constexpr char kPlatformVariable[] = "SONWICK_TEST_PLATFORM";

// Waits for the child; false when it has not ended by the deadline.
bool WaitEnded(pid_t pid, std::chrono::seconds limit, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void Stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!WaitEnded(pid, std::chrono::seconds(10), status)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// An Xvfb server that writes the display it took to a pipe once it accepts clients.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        fcntl(fds[1], F_SETFD, 0);
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = SpawnChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                           "1280x1024x24"},
                          quiet, {});
        close(quiet);
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            Stop(pid_);
            throw std::runtime_error("Xvfb did not start (package xvfb, installed by scripts/setup)");
        }
        display_ = ":" + number;
    }
    ~XServer() { Stop(pid_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace

bool OnXcb() {
    const char* platform = std::getenv(kPlatformVariable);
    return platform != nullptr && std::string(platform) == "xcb";
}

XcbRun RunThisTestOnXcb() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const XServer server;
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
    if (WaitEnded(pid, std::chrono::seconds(240), status)) {
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        Stop(pid);
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.Output = text.str();
    return run;
}

} // namespace sw::test
