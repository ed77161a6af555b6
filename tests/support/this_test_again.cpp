/*
 * Starts the running test program again through /proc/self/exe with a filter that names just the
 * current test, collects the child's output in a log file and returns its exit status with that
 * text. A child that does not exit by itself leaves Status at -1, and a closing line in Output
 * tells why.
 */
#include "support/this_test_again.h"

#include "support/child_process.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace sw::test {

TestRun RunThisTestAgain(const std::vector<std::string>& environment) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::string log = (ScratchDir() / "test-again.log").string();
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0)
        throw std::runtime_error("cannot create " + log);
    const pid_t pid = SpawnChild({"/proc/self/exe", filter}, output, environment);
    // This process needs the descriptor only for the spawn: the log is read back by its name once
    // the child has ended.
    close(output);
    TestRun run;
    int status = 0;
    if (pid <= 0) {
        run.Output = "cannot start the test again";
        return run;
    }
    std::string end;
    if (!WaitChild(pid, std::chrono::seconds(240), status)) {
        StopChild(pid);
        end = "\n(stopped after four minutes)";
    } else if (WIFEXITED(status)) {
        run.Status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end = std::string("\n(ended by signal ") + std::to_string(WTERMSIG(status)) + ", " +
              strsignal(WTERMSIG(status)) + ")";
    }
    run.Output = FileText(log) + end;
    return run;
}

} // namespace sw::test
