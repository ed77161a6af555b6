#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Starts Program (in this test's fresh folders, offscreen) and waits at most Limit for its end.
// Returns its exit code, or -1 when it was killed, crashed or did not end in time.
int RunProgram(const char* program, std::chrono::seconds limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Programs, BothBuildsStartAndEndCleanly) {
    for (const char* program : {SONWICK_PROGRAM, SONWICK_L_PROGRAM})
        EXPECT_EQ(RunProgram(program, std::chrono::seconds(60)), 0) << program;
}

} // namespace
