// The test support's promise that a test program shares nothing with the other processes of the
// machine that would make it wait for them, and that a machine where it cannot be kept apart says
// why and what to do.
#include "platform/jack_client.h"
#include "support/child_process.h"
#include "support/jack_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Set in a child that runs a JACK test: its own server, and a client opened and closed on it.
constexpr char kJackChild[] = "SW_TEST_OWN_NAMESPACES_JACK_CHILD";

// Whether this process is that child; if so, it has run the JACK test.
bool RanAsJackChild() {
    if (std::getenv(kJackChild) == nullptr)
        return false;
    const sw::test::JackServer server;
    EXPECT_TRUE(JackServerAnswers(server.Name()));
    return true;
}

// This test program running the current test again as a JACK test.
std::vector<std::string> JackTest() {
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    return {std::filesystem::read_symlink("/proc/self/exe").string(),
            std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()};
}

// Set empty, so that a test program run by the test enters namespaces of its own instead of
// sharing this one's, as a test program run by itself does.
constexpr char kOwnNamespaces[] = "SONWICK_TEST_NAMESPACES_MADE=";

struct ProgramRun {
    bool Ended = false;
    int Status = -1;
    std::string Output;
};

ProgramRun RunProgram(const std::vector<std::string>& args, sw::test::ChildSetup setup) {
    const std::string log = (sw::test::ScratchDir() / "program.log").string();
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0)
        return {.Output = "cannot create " + log};
    setup.Environment.push_back(kOwnNamespaces);
    setup.Environment.push_back(std::string(kJackChild) + "=1");
    const pid_t child = sw::test::SpawnChild(args, output, setup);
    close(output);
    if (child < 0)
        return {.Output = "cannot start " + args.front()};
    ProgramRun run;
    run.Ended = sw::test::WaitChild(child, std::chrono::seconds(120), run.Status);
    if (!run.Ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    run.Output = sw::test::FileText(log);
    return run;
}

// JACK's lock on its registry, a System V semaphore of a fixed key, taken as libjack takes it:
// made with one owner allowed when no process has made it yet, and given back when this process
// ends, however it ends.
class JackRegistryLock {
public:
    JackRegistryLock() {
        constexpr key_t kJackSemaphoreKey = 0x282929;
        int id = semget(kJackSemaphoreKey, 0, 0);
        if (id < 0 && (id = semget(kJackSemaphoreKey, 1, IPC_CREAT | IPC_EXCL | 0666)) >= 0) {
            sembuf one{0, 1, 0};
            semop(id, &one, 1);
        } else if (id < 0) {
            id = semget(kJackSemaphoreKey, 0, 0);
        }
        sembuf take{0, -1, SEM_UNDO};
        // Another test program may hold it a moment, where test programs share it.
        timespec limit{60, 0};
        if (id < 0 || semtimedop(id, &take, 1, &limit) != 0) {
            fFailure = std::string("cannot take JACK's registry lock: ") + std::strerror(errno);
            return;
        }
        fId = id;
    }
    ~JackRegistryLock() {
        sembuf give{0, 1, SEM_UNDO};
        if (fId >= 0)
            semop(fId, &give, 1);
    }
    JackRegistryLock(const JackRegistryLock&) = delete;
    JackRegistryLock& operator=(const JackRegistryLock&) = delete;
    const std::string& Failure() const { return fFailure; }

private:
    int fId = -1;
    std::string fFailure;
};

// A process that holds JACK's lock (a JACK client or server stopped in a debugger, or killed at a
// moment the kernel did not give the lock back) stalled every JACK test of the machine: libjack and
// jackd wait for it without a limit, and a test program that otherwise passes in two seconds was
// killed by its time-out.
TEST(OwnNamespaces, AJackTestPassesWhileAnotherProcessHoldsJacksRegistryLock) {
    if (RanAsJackChild())
        return;
    const JackRegistryLock held;
    ASSERT_EQ(held.Failure(), "");
    const ProgramRun run = RunProgram(JackTest(), {});
    EXPECT_TRUE(run.Ended) << "the JACK test waited for the lock for two minutes:\n" << run.Output;
    EXPECT_TRUE(run.Ended && WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << run.Output;
}

// Where users other than root may make no user namespace, a test program of theirs can enter no
// namespace of its own: every JACK and work-disk test fails, and what it says names the user
// namespace that was refused, the machine's setting that refused it and what to do. The check
// that the test run makes first says the same.
TEST(OwnNamespaces, AMachineWithoutUserNamespacesIsToldWhyAndWhatToDo) {
    if (RanAsJackChild())
        return;
    // The work-disk program's first test, which fails as it makes its disk.
    const std::vector<std::vector<std::string>> programs = {
        {SW_NAMESPACES_CHECK}, JackTest(), {SW_TEST_WORKDISK, "--gtest_fail_fast"}};
    for (const std::vector<std::string>& program : programs) {
        SCOPED_TRACE(program.back());
        sw::test::ChildSetup setup;
        setup.WithoutUserNamespaces = true;
        const ProgramRun run = RunProgram(program, setup);
        ASSERT_TRUE(run.Ended) << run.Output;
        EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 1) << run.Output;
        for (const char* told :
             {"cannot enter a user namespace",
              "this machine allows no user namespaces (sysctl user.max_user_namespaces is 0)",
              "Run the tests as root, or allow them: sudo sysctl -w user.max_user_namespaces="})
            EXPECT_NE(run.Output.find(told), std::string::npos) << told << "\nin:\n" << run.Output;
    }
}

} // namespace
