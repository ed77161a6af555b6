// The JACK client layer against a real JACK server with its dummy backend.
#include "platform/jack_client.h"

#include "jack_client_checks.h"
#include "support/child_process.h"
#include "support/jack_server.h"
#include "support/own_process.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// libjack stops a client's threads as the client closes, at once, wherever they are, and its
// notice thread may be in the program's handling of the server's loss just then: the handling runs
// to its end, and the close returns after it.
TEST(JackClientTest, AClientClosedWhileItHandlesTheLossOfItsServerLetsTheHandlingEnd) {
    RUN_IN_ITS_OWN_PROCESS();
    struct SlowLossEvents : CountingEvents {
        void JackShutdown(const std::string&) override {
            Started = true;
            std::this_thread::sleep_for(300ms);
            Ended = true;
        }
        std::atomic<bool> Started{false};
        std::atomic<bool> Ended{false};
    } events;
    sw::test::JackServer server({.Rate = 48000, .Period = 256});
    JackClient client;
    std::string error;
    ASSERT_TRUE(client.Open(server.Name(), "closing", &events, error)) << error;
    ASSERT_TRUE(client.RegisterPorts(0, 2));
    ASSERT_TRUE(client.Activate());
    server.Stop();
    ASSERT_TRUE(WaitUntil([&] { return events.Started.load(); }));
    client.Deactivate();
    client.Close();
    EXPECT_TRUE(events.Ended);
}

// Set to the case's index in the child.
constexpr const char* kLateThreadChild = "SW_TEST_LATE_JACK_THREAD_CASE";

// A thread that libjack makes, and the call of libjack's that makes it: how many threads the call
// makes before it.
struct LateThreadCase {
    const char* Thread;
    bool InActivation;
    int Skip;
};
constexpr LateThreadCase kLateThreads[] = {{"libjack's message thread, made by the first open", false, 0},
                                           {"the client's notice thread, made as it opens", false, 1},
                                           {"the client's process thread, made as it activates", true, 0}};

// The child's part: the thread starts three seconds late; the client opens and plays all the same,
// and the next one too.
void OpenAndPlayWithALateThread(const LateThreadCase& late) {
    sw::test::JackServer server({.Rate = 48000, .Period = 256});
    const auto delayThread =
        reinterpret_cast<void (*)(int, int)>(dlsym(RTLD_DEFAULT, "sw_test_delay_jack_thread"));
    const auto lateThreads =
        reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "sw_test_late_jack_threads_started"));
    ASSERT_TRUE(delayThread && lateThreads) << "the late-thread library is not preloaded";
    for (const std::string name : {"late", "next"}) {
        CountingEvents events;
        JackClient client;
        std::string error;
        if (!late.InActivation && name == "late")
            delayThread(late.Skip, 3000);
        ASSERT_TRUE(client.Open(server.Name(), name, &events, error)) << error;
        ASSERT_TRUE(client.RegisterPorts(0, 2));
        if (late.InActivation && name == "late")
            delayThread(late.Skip, 3000);
        ASSERT_TRUE(client.Activate()) << name;
        // Given up on, it would run on freed memory as it starts.
        EXPECT_TRUE(WaitUntil([&] { return lateThreads() == 1; }));
        EXPECT_TRUE(WaitUntil([&] { return events.Periods.load() >= 50; })) << name;
        client.Deactivate();
        client.Close();
    }
}

// libjack waits only about a second for each thread it makes, and on a loaded machine a thread may
// start later: libjack then gave up the open or the activation, and a message thread that ran
// after it had been given up crashed the process. A thread that starts late now only makes the
// open or the activation take longer. Each case runs in a child process with a library preloaded
// that starts the thread late.
TEST(JackClientTest, AThreadOfLibjackThatStartsLateOnlyMakesTheClientWait) {
    if (const char* index = std::getenv(kLateThreadChild)) {
        OpenAndPlayWithALateThread(kLateThreads[std::atoi(index)]);
        return;
    }
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path log = sw::test::ScratchDir() / "late-thread-child.log";
    const auto withOption = [](const char* name, const char* option) {
        const char* options = std::getenv(name);
        return std::string(name) + "=" + (options ? options : "") + ":" + option;
    };
    for (std::size_t index = 0; index < std::size(kLateThreads); ++index) {
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(output, 0);
        const pid_t child = sw::test::SpawnChild(
            {std::filesystem::read_symlink("/proc/self/exe").string(),
             std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()},
            output,
            {std::string(kLateThreadChild) + "=" + std::to_string(index),
             std::string("LD_PRELOAD=") + SW_TEST_LATE_JACK_THREAD,
             // AddressSanitizer would refuse a library loaded ahead of its runtime.
             withOption("ASAN_OPTIONS", "verify_asan_link_order=0")});
        close(output);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_TRUE(sw::test::WaitChild(child, std::chrono::seconds(240), status));
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << kLateThreads[index].Thread << ": the child ended with status " << status << ":\n"
            << text.str();
    }
}

// Set to the server's name in the child.
constexpr const char* kHeldChildServer = "SW_TEST_HELD_JACK_CLIENT_SERVER";
constexpr const char* kHeldOpen = "the held client is open";

// Every period of this client takes longer than the server's period, so that each one ends late.
class SlowEvents : public CountingEvents {
public:
    void JackProcess(uint32_t) override {
        std::this_thread::sleep_for(2ms);
        Periods.fetch_add(1);
    }
};

// The child's part: a client that stays open on the parent's server until the child is killed.
void HoldAClientOpen(const std::string& server) {
    CountingEvents events;
    JackClient client;
    std::string error;
    ASSERT_TRUE(client.Open(server, "held", &events, error)) << error;
    std::printf("%s\n", kHeldOpen);
    std::fflush(stdout);
    for (;;)
        pause();
}

// Whether Done comes before the server has run Budget more periods of the client that counts
// Periods: the server's own clock. A loaded machine makes the server's periods and its answers
// alike come later, so a server that goes on with its periods but does not answer is stalled, not
// slow; the wall clock cannot tell the two apart. A server whose periods stop altogether makes this
// wait until the test's time-out.
template <class Done> bool DoneWithinPeriods(Done done, const std::atomic<int>& periods, int budget) {
    const int last = periods.load() + budget;
    while (!done())
        if (periods.load() >= last)
            return false;
        else
            std::this_thread::sleep_for(2ms);
    return true;
}

// libjack stops reading a client's notices from the server before it asks the server to close the
// client, and the server waits for a client's socket to take each notice it sends. A client that
// reads no notices for a while (here its process is stopped) is sent none for the late periods of
// other clients, which come every period on a loaded machine: the server goes on answering.
TEST(JackClientTest, AClientThatReadsNoNoticesDoesNotStallTheServerWhilePeriodsRunLate) {
    if (const char* server = std::getenv(kHeldChildServer)) {
        HoldAClientOpen(server);
        return;
    }
    sw::test::JackServer server({.Rate = 48000, .Period = 32});
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path log = sw::test::ScratchDir() / "held-client-child.log";
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    const pid_t child =
        sw::test::SpawnChild({std::filesystem::read_symlink("/proc/self/exe").string(),
                              std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()},
                             output, {std::string(kHeldChildServer) + "=" + server.Name()});
    close(output);
    ASSERT_GT(child, 0);
    struct Reaped {
        pid_t Child;
        ~Reaped() {
            kill(Child, SIGKILL);
            waitpid(Child, nullptr, 0);
        }
    } reaped{child};
    const auto childLog = [&] {
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        return text.str();
    };
    ASSERT_TRUE(WaitUntil([&] {
        return childLog().find(kHeldOpen) != std::string::npos || waitpid(child, nullptr, WNOHANG) == child;
    }));
    ASSERT_NE(childLog().find(kHeldOpen), std::string::npos) << childLog();
    kill(child, SIGSTOP);

    SlowEvents events;
    JackClient slow;
    std::string error;
    ASSERT_TRUE(slow.Open(server.Name(), "slow", &events, error)) << error;
    ASSERT_TRUE(slow.Activate());
    // Far more late periods than the held client's socket takes notices of. A server whose periods
    // stop altogether fails here by the test's time-out.
    while (events.Periods.load() < 1000)
        std::this_thread::sleep_for(2ms);
    // A server that answers lets a client open within a few of its periods, a few hundred on a
    // loaded machine; one that waits to write to the held client's socket answers only once the
    // held client is gone. A server that runs no period for five seconds while a client opens
    // refuses it ("Driver is not running" in its output), which is an answer too: the client is
    // asked for again. The client is opened with libjack's own call, which waits as long as the
    // server takes: the verdict is the server's periods', not the program's bound's.
    std::atomic<bool> verdict{false};
    auto answered = std::async(std::launch::async, [&] {
        while (!verdict && !server.AcceptsClients()) {
        }
    });
    constexpr int kBudget = 10000;
    const bool inTime = DoneWithinPeriods([&] { return answered.wait_for(0s) == std::future_status::ready; },
                                          events.Periods, kBudget);
    verdict = true;
    kill(child, SIGKILL);
    EXPECT_TRUE(inTime) << "the server did not let a client open while it ran " << kBudget
                        << " periods of the slow client; it said:\n"
                        << server.Log();
    answered.get();
    slow.Deactivate();
    slow.Close();
}

} // namespace
