// The JACK client layer against a real JACK server that hangs (halted with SIGSTOP): every call of
// libjack's that waits for the server then waits for ever.
#include "platform/jack_caller.h"
#include "platform/jack_client.h"

#include "jack_client_checks.h"
#include "support/child_process.h"
#include "support/jack_server.h"
#include "support/own_time.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How much later than libjack's bound a call may end on a machine whose cores busy processes
// share: a thread that waited is held back for seconds there (up to 9.5 s seen).
constexpr auto kHangSlack = 15s;

// How far the client gets before the server hangs, and the call that then meets it.
struct HangCase {
    const char* Name;
    enum { Nothing, Opened, Registered, Active } Before;
    std::function<void(JackClient&, const std::string& server)> Call;
};

void PrintTo(const HangCase& entry, std::ostream* out) {
    *out << entry.Name;
}

const HangCase kHangCases[] = {
    {"Open", HangCase::Nothing,
     [](JackClient& client, const std::string& server) {
         std::string error;
         EXPECT_FALSE(client.Open(server, "hung", nullptr, error));
         EXPECT_EQ(error, "it does not answer");
     }},
    {"RegisterPorts", HangCase::Opened,
     [](JackClient& client, const std::string&) { EXPECT_FALSE(client.RegisterPorts(0, 2)); }},
    {"Activate", HangCase::Registered,
     [](JackClient& client, const std::string&) {
         EXPECT_FALSE(client.Activate({{client.OutputPortName(0), "system:playback_1"}}));
     }},
    {"Deactivate", HangCase::Active, [](JackClient& client, const std::string&) { client.Deactivate(); }},
    {"Close", HangCase::Active, [](JackClient& client, const std::string&) { client.Close(); }},
    {"ServerCheck", HangCase::Nothing,
     [](JackClient&, const std::string& server) { EXPECT_FALSE(JackServerAnswers(server)); }},
};

class JackClientHangTest : public testing::TestWithParam<HangCase> {
protected:
    // A test that stopped early leaves no server halted, and the process's libjack as it was.
    void TearDown() override {
        server.Thaw();
        EXPECT_TRUE(ProcessJackCaller().Recover(60s)) << "the call did not return once the server went on";
    }

    const sw::test::JackCallBound bound;
    sw::test::JackServer server{{.Rate = 48000, .Period = 256}};
};

// The call returns once its bound has passed (or with the watch's question, see JackPeriodWatch),
// the client is no longer open, libjack counts as stuck (told once), and the next open fails at once instead
// of waiting behind the call that hangs. The client and its events are gone before the server goes on: a
// client left behind never calls into them again, and once the call that hung returns it is closed; then a
// new client opens and runs.
TEST_P(JackClientHangTest, ACallThatHangsReturnsAfterItsBoundAndLeavesItsClientBehind) {
    const HangCase& entry = GetParam();
    auto events = std::make_unique<CountingEvents>();
    auto client = std::make_unique<JackClient>();
    std::string error;
    if (entry.Before >= HangCase::Opened) {
        ASSERT_TRUE(client->Open(server.Name(), "hung", events.get(), error)) << error;
    }
    if (entry.Before >= HangCase::Registered) {
        ASSERT_TRUE(client->RegisterPorts(2, 2));
    }
    if (entry.Before >= HangCase::Active) {
        ASSERT_TRUE(client->Activate({{client->OutputPortName(1), "system:playback_2"}}));
        ASSERT_TRUE(WaitUntil([&] { return events->Periods.load() >= 4; }));
    }
    server.Freeze();
    const auto start = Clock::now();
    entry.Call(*client, server.Name());
    const auto waited = Clock::now() - start;
    // An active client's periods are watched: on a loaded machine the watch may have asked the
    // server a question before the call, and the call is then given up with the question, sooner.
    if (entry.Before < HangCase::Active) {
        EXPECT_GE(waited, kJackAnswerTime);
    }
    EXPECT_LT(waited, kJackAnswerTime + kHangSlack);
    EXPECT_FALSE(client->IsOpen());
    EXPECT_TRUE(JackStuck());
    EXPECT_TRUE(TakeJackStuckNews());
    EXPECT_FALSE(TakeJackStuckNews());

    JackClient next;
    EXPECT_LT(sw::test::OwnTime([&] {
                  EXPECT_FALSE(next.Open(server.Name(), "next", nullptr, error));
                  EXPECT_EQ(error, "it does not answer");
                  EXPECT_FALSE(JackServerAnswers(server.Name()));
              }),
              1s)
        << "refused at once";

    client.reset();
    events.reset();
    server.Thaw();
    ASSERT_TRUE(ProcessJackCaller().Recover(60s));
    EXPECT_FALSE(JackStuck());
    // On cores that busy processes share, a server that has just gone on after a halt can take
    // longer than libjack's bound to answer while it catches up: that client is left behind as
    // any other, libjack recovers from it as well, and a new client is asked for once more.
    CountingEvents fresh;
    for (int attempt = 1;; ++attempt) {
        error.clear();
        if (next.Open(server.Name(), "next", &fresh, error) && next.RegisterPorts(0, 2) && next.Activate() &&
            WaitUntil([&] { return fresh.Periods.load() >= 4; }))
            break;
        ASSERT_TRUE(JackStuck() && attempt < 3)
            << "the new client did not run (" << error << ", attempt " << attempt << "); the server said:\n"
            << server.Log();
        EXPECT_TRUE(TakeJackStuckNews());
        ASSERT_TRUE(ProcessJackCaller().Recover(60s));
    }
    next.Close();
}

INSTANTIATE_TEST_SUITE_P(Calls, JackClientHangTest, testing::ValuesIn(kHangCases),
                         [](const testing::TestParamInfo<HangCase>& info) { return info.param.Name; });

// A program that left a client behind ends as any other, within seconds: on a server that goes on
// running the client (libjack's lock held for good under a close), and on a server halted under
// the active client, found by the watch of its periods with a question to the server hanging in
// libjack. libjack stays loaded to the process's very end, as the threads it runs the client on
// are still inside it (unloaded as the program ended, the process crashed on its way out). The
// program loads libjack at run time only, which a test program, linked to it, cannot show: a tool
// of its own does it.
class JackClientEndTest : public testing::TestWithParam<bool> {};

TEST_P(JackClientEndTest, AProgramThatLeftAClientBehindEnds) {
    const bool halted = GetParam();
    sw::test::JackServer server;
    const std::filesystem::path log = sw::test::ScratchDir() / "left-behind.log";
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    // What is left with libjack is kept on purpose until the process is gone.
    const char* options = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> command = {SW_JACKLEFTBEHIND, server.Name()};
    if (halted)
        command.emplace_back("halted");
    const pid_t child = sw::test::SpawnChild(
        command, output, {std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0"});
    close(output);
    ASSERT_GT(child, 0);
    const auto text = [&] {
        std::stringstream read;
        read << std::ifstream(log).rdbuf();
        return read.str();
    };
    int status = 0;
    bool ended = false;
    auto start = Clock::now();
    if (halted) {
        // Halted once the program plays.
        WaitUntil([&] {
            return text().find("playing") != std::string::npos ||
                   (ended = sw::test::WaitChild(child, 0s, status));
        });
        start = Clock::now();
        if (!ended)
            server.Freeze();
    }
    if (!ended)
        ended = sw::test::WaitChild(child, 60s, status);
    RecordProperty("EndMs",
                   static_cast<int>(
                       std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
    if (!ended)
        sw::test::StopChild(child);
    ASSERT_TRUE(ended) << "the program did not end:\n" << text();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the program ended with status " << status << ":\n"
        << text();
    server.Thaw();
}

INSTANTIATE_TEST_SUITE_P(Servers, JackClientEndTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Halted" : "Running";
                         });

} // namespace
