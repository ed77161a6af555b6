// The watch of an active JACK client's periods against a real JACK server: a server that hangs
// while the program makes no call into libjack is found within libjack's bound, and a server that
// is only slow is not taken for one.
#include "platform/jack_caller.h"
#include "platform/jack_client.h"
#include "platform/jack_period_watch.h"

#include "jack_client_checks.h"
#include "support/jack_server.h"
#include "support/jack_test_clients.h"
#include "support/own_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How much later than libjack's bound the server's halt may be found on a machine whose cores busy
// processes share: a thread that waited is held back for seconds there (up to 9.5 s seen).
constexpr auto kFoundSlack = 15s;

// A client of the test's own whose next period lasts as long as it is told. The test servers run
// in sync mode, where the server waits for every client before its next period: it then runs no
// period of any other client either, as a machine under load holds a server's periods back, and
// goes on answering its clients' questions meanwhile.
class StallingClient : public sw::test::JackTestClient {
public:
    explicit StallingClient(const std::string& server) : JackTestClient(server, "staller", true) { Start(); }
    ~StallingClient() override { Finish(); }

    void Stall(std::chrono::milliseconds time) { fStall.store(time.count()); }
    bool Stalled() const { return fStalled.load(); }

private:
    void Process(uint32_t) override {
        if (const auto time = fStall.exchange(0)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(time));
            fStalled = true;
        }
    }

    std::atomic<int64_t> fStall{0};
    std::atomic<bool> fStalled{false};
};

// An active client of the program's client layer that plays silence.
bool PlayWatched(JackClient& client, const sw::test::JackServer& server, CountingEvents& events) {
    std::string error;
    return client.Open(server.Name(), "watched", &events, error) && client.RegisterPorts(0, 2) &&
           client.Activate() && WaitUntil([&] { return events.Periods.load() >= 4; });
}

// The server halted under an active client: with no call of the program's meeting it, it is found
// once libjack's bound has passed since the halt and not long after, and told once; libjack is
// then stuck for the process as when a call hangs, and the client's own close does not wait.
TEST(JackPeriodWatchTest, AServerHaltedUnderAnActiveClientIsFoundWithinTheBoundAndToldOnce) {
    const sw::test::JackCallBound bound;
    sw::test::JackServer server({.Rate = 48000, .Period = 256});
    CountingEvents events;
    JackClient client;
    ASSERT_TRUE(PlayWatched(client, server, events));
    const auto halted = Clock::now();
    server.Freeze();
    ASSERT_TRUE(WaitUntil([&] { return events.NoAnswers.load() > 0; }));
    const auto found = Clock::now() - halted;
    RecordProperty("FoundMs",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(found).count()));
    EXPECT_GE(found, kJackAnswerTime);
    EXPECT_LT(found, kJackAnswerTime + kFoundSlack);
    EXPECT_TRUE(JackStuck());
    EXPECT_TRUE(TakeJackStuckNews());
    EXPECT_FALSE(TakeJackStuckNews());
    EXPECT_LT(sw::test::OwnTime([&] { client.Close(); }), 1s) << "refused at once";
    EXPECT_FALSE(client.IsOpen());
    std::this_thread::sleep_for(2 * JackPeriodWatch::kLongestQuiet);
    EXPECT_EQ(events.NoAnswers.load(), 1);

    server.Thaw();
    EXPECT_TRUE(ProcessJackCaller().Recover(60s)) << "the question returned once the server went on";
}

// What holds a server's periods back without its hanging, for twice the bound of the calls into
// libjack.
struct SlowCase {
    const char* Name;
    sw::test::JackServerOptions Server;
    // The longest time without a period of the client that the case makes.
    std::chrono::milliseconds LongestQuiet;
    // Starts it; the test waits until it is done.
    std::function<std::function<bool()>(const sw::test::JackServer&)> Start;
};

void PrintTo(const SlowCase& entry, std::ostream* out) {
    *out << entry.Name;
}

// The bound of the calls into libjack while a slow server is watched: one that a server answers
// within on cores that busy processes share, where a thread that waited is held back for up to
// 9.5 s, as the program's bound is one that it answers within on an idle machine. The server is
// slow for twice as long.
constexpr std::chrono::seconds kAnsweredWithin{15};
constexpr auto kSlowFor = 2 * kAnsweredWithin;
// The server waits for the stalling client far longer than that, where it would give it up.
constexpr int kSlowForMs = static_cast<int>(std::chrono::milliseconds(kSlowFor).count());

const SlowCase kSlowCases[] = {
    // The longest period a JACK server offers, at a low rate: 0.37 s.
    {"ALongPeriod",
     {.Rate = 22050, .Period = 8192},
     300ms,
     [](const sw::test::JackServer&) -> std::function<bool()> {
         const auto end = Clock::now() + kSlowFor;
         return [end] { return Clock::now() >= end; };
     }},
    // No period at all for twice the bound, while the server answers.
    {"PeriodsHeldBackLongerThanTheBound",
     {.Rate = 48000, .Period = 256, .ClientTimeoutMs = 4 * kSlowForMs},
     kAnsweredWithin,
     [](const sw::test::JackServer& server) -> std::function<bool()> {
         auto staller = std::make_shared<StallingClient>(server.Name());
         staller->Stall(std::chrono::duration_cast<std::chrono::milliseconds>(kSlowFor));
         return [staller] { return staller->Stalled(); };
     }},
};

class JackPeriodWatchSlowTest : public testing::TestWithParam<SlowCase> {};

// The client plays on, nothing is told, and libjack answers.
TEST_P(JackPeriodWatchSlowTest, ASlowServerIsNotTakenForOneThatHangs) {
    const SlowCase& entry = GetParam();
    const sw::test::JackCallBound bound(kAnsweredWithin);
    sw::test::JackServer server(entry.Server);
    CountingEvents events;
    JackClient client;
    ASSERT_TRUE(PlayWatched(client, server, events));
    Clock::duration longestQuiet{};
    {
        const auto done = entry.Start(server);
        int seen = events.Periods.load();
        auto since = Clock::now();
        ASSERT_TRUE(WaitUntil([&] {
            if (const int now = events.Periods.load(); now != seen) {
                seen = now;
                since = Clock::now();
            }
            longestQuiet = std::max(longestQuiet, Clock::now() - since);
            return done();
        }));
    }
    EXPECT_GE(longestQuiet, entry.LongestQuiet) << "the case held the periods back";
    const int periods = events.Periods.load();
    EXPECT_TRUE(WaitUntil([&] { return events.Periods.load() >= periods + 4; })) << "the client plays on";
    EXPECT_EQ(events.NoAnswers.load(), 0);
    EXPECT_FALSE(JackStuck());
    client.Deactivate();
    client.Close();
    EXPECT_FALSE(JackStuck());
}

INSTANTIATE_TEST_SUITE_P(Servers, JackPeriodWatchSlowTest, testing::ValuesIn(kSlowCases),
                         [](const testing::TestParamInfo<SlowCase>& info) { return info.param.Name; });

} // namespace
