// The JACK driver and the engine on it when libjack does not answer: a JACK server halted with
// SIGSTOP (every call of libjack's that waits for it then waits for ever), or the thread that
// calls into libjack held where a call of libjack's would hang.
#include "audio_stream_checks.h"
#include "engine_fixture.h"

#include "base/folders.h"
#include "engine/asio_driver.h"
#include "engine/ds_driver.h"
#include "engine/engine_services.h"
#include "engine/engine_settings.h"
#include "engine/postback.h"
#include "engine/sound_drivers.h"
#include "platform/ini_file.h"
#include "platform/jack_caller.h"
#include "platform/window_messages.h"
#include "support/jack_server.h"
#include "support/jack_test_clients.h"
#include "support/message_recorder.h"
#include "support/own_time.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const bool kFreshFoldersForJackDriverHangTest = sw::test::ResetBeforeEveryTest(ForgetFolders);

// How much later than libjack's bound a step may end on a machine whose cores busy processes share
// (a thread that waited is held back for seconds there, up to 9.5 s seen), and how long a step
// that waits for nothing may take of its own (sw::test::OwnTime): less than the bound, so that one
// that waits for it fails.
constexpr auto kHangSlack = 15s;
constexpr auto kAtOnce = 3s;

std::string NoAnswer(const std::string& server) {
    return "error: The JACK server \"" + server +
           "\" does not answer: JACK playback and recording are off until the program is started again.";
}

// The time a step took.
Clock::duration Timed(const std::function<void()>& step) {
    const auto start = Clock::now();
    step();
    return Clock::now() - start;
}

// Holds the process's thread that calls into libjack, as a call of libjack's that hangs would,
// until it is let go (at the latest when this goes).
class HeldJackCaller {
public:
    HeldJackCaller() {
        ProcessJackCaller().After([held = fHeld] {
            while (held->load())
                std::this_thread::sleep_for(1ms);
        });
    }
    ~HeldJackCaller() { LetGo(); }
    HeldJackCaller(const HeldJackCaller&) = delete;
    HeldJackCaller& operator=(const HeldJackCaller&) = delete;
    void LetGo() { fHeld->store(false); }

private:
    std::shared_ptr<std::atomic<bool>> fHeld = std::make_shared<std::atomic<bool>>(true);
};

// The cases' steps reach the fixture's driver.
class JackDriverHangTest : public testing::Test {
public:
    void SetUp() override {
        InitAppPaths();
        SetEngineConfigName();
        InitPostbackWindow();
    }
    // A test that stopped early leaves no server halted and the process's libjack as it was.
    void TearDown() override {
        driver.reset();
        held.reset();
        server.Thaw();
        EXPECT_TRUE(ProcessJackCaller().Recover(60s))
            << "a call into libjack did not return once the server went on";
        if (probe)
            jack_client_close(probe);
        DonePostbackWindow();
    }

    void MakeDriver() {
        driver = std::make_unique<TSPASIODriver>(nullptr);
        driver->SetOutputCallback(&ramp::RampSource::Fill, &source);
    }

    // Plays until the server has run a few periods of the driver.
    void Play() {
        driver->SetOutputActive(true);
        ASSERT_TRUE(driver->OutputRunning);
        ASSERT_TRUE(WaitFor([&] { return driver->BufferSwitches() >= 4; }));
    }

    // Another client of the server gives it a new period while the driver plays: the server's
    // notice of it waits for the window thread.
    void ChangePeriod() {
        ASSERT_NO_FATAL_FAILURE(Play());
        jack_status_t status{};
        probe = jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                 &status, server.Name().c_str());
        ASSERT_NE(probe, nullptr);
        ASSERT_EQ(jack_set_buffer_size(probe, 512), 0);
        const auto deadline = Clock::now() + 60s;
        while (PendingMessageCount() == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_GT(PendingMessageCount(), 0u) << "the driver heard of the new period";
    }

    const sw::test::JackCallBound bound;
    MessageRecorder boxes;
    ramp::RampSource source;
    sw::test::JackServer server;
    std::unique_ptr<TSPASIODriver> driver;
    std::optional<HeldJackCaller> held;
    jack_client_t* probe = nullptr;
};

// Where the driver stands when the server hangs, the step that then meets it, and whether that
// step tells the user (a driver that goes leaves it to the next one that starts).
struct HangCase {
    const char* Name;
    std::function<void(JackDriverHangTest&)> Before;
    std::function<void(JackDriverHangTest&)> Step;
    bool Told;
    // The driver plays as the server hangs: the watch of its periods (see JackPeriodWatch) may
    // have asked the server a question before the step on a loaded machine, and the step is then
    // given up with the question, sooner than its own bound.
    bool Playing = false;
};

void PrintTo(const HangCase& entry, std::ostream* out) {
    *out << entry.Name;
}

class JackDriverHangCaseTest : public JackDriverHangTest, public testing::WithParamInterface<HangCase> {};

const HangCase kHangCases[] = {
    {"PlayWhileTheOpenHangs", [](JackDriverHangTest&) {},
     [](JackDriverHangTest& test) { test.driver->SetOutputActive(true); }, true},
    {"PlayWhileTheActivationHangs", [](JackDriverHangTest& test) { test.driver->UpdateDeviceInfo(); },
     [](JackDriverHangTest& test) { test.driver->SetOutputActive(true); }, true},
    {"StopWhileTheDeactivationHangs", [](JackDriverHangTest& test) { test.Play(); },
     [](JackDriverHangTest& test) { test.driver->SetOutputActive(false); }, true, true},
    {"ANewPeriodWhileTheDeactivationHangs", [](JackDriverHangTest& test) { test.ChangePeriod(); },
     [](JackDriverHangTest&) { ProcessPostedMessages(); }, true, true},
    {"TheServersLossWhileTheCloseHangs", [](JackDriverHangTest& test) { test.Play(); },
     [](JackDriverHangTest& test) { test.driver->HandleShutdown(); }, true, true},
    // No call of the driver's meets the server: the watch of its periods finds it.
    {"ThePeriodsStopWhilePlaying", [](JackDriverHangTest& test) { test.Play(); },
     [](JackDriverHangTest& test) {
         EXPECT_TRUE(WaitFor([&] {
             ProcessPostedMessages();
             return !test.boxes.boxes.empty();
         }));
     },
     true, true},
    {"TheDriverFreedWhileTheCloseHangs", [](JackDriverHangTest& test) { test.driver->UpdateDeviceInfo(); },
     [](JackDriverHangTest& test) { test.driver.reset(); }, false},
    {"TheServerCheckHangs", [](JackDriverHangTest&) {},
     [](JackDriverHangTest&) {
         const SoundEngineServices before = SetSoundEngineServices({});
         InstallSoundDrivers();
         const SoundEngineServices installed = SetSoundEngineServices(before);
         EXPECT_TRUE(installed.asioDriversInstalled())
             << "a server that does not answer has a driver to say so";
     },
     false},
};

// The step returns once libjack's bound has passed, and tells the user once (or leaves it to the
// next driver that starts); afterwards a driver refuses to start at once, says why when asked
// (the command that pressed Play tells it), and tells nothing more on its own.
TEST_P(JackDriverHangCaseTest, AStepThatMeetsAServerThatHangsReturnsAndTellsOnce) {
    const HangCase& entry = GetParam();
    MakeDriver();
    ASSERT_NO_FATAL_FAILURE(entry.Before(*this));
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes.front();
    server.Freeze();
    const auto took = Timed([&] { entry.Step(*this); });
    if (!entry.Playing) {
        EXPECT_GE(took, kJackAnswerTime);
    }
    EXPECT_LT(took, kJackAnswerTime + kHangSlack);
    // What a step that is not a command's own finds is told once the window thread is free again.
    ProcessPostedMessages();
    EXPECT_EQ(boxes.boxes,
              entry.Told ? std::vector<std::string>{NoAnswer(server.Name())} : std::vector<std::string>{});
    EXPECT_FALSE(driver && driver->OutputRunning);

    EXPECT_LT(sw::test::OwnTime([&] { driver.reset(); }), kAtOnce);
    MakeDriver();
    EXPECT_LT(sw::test::OwnTime([&] {
                  driver->UpdateDeviceInfo();
                  driver->SetOutputActive(true);
              }),
              kAtOnce);
    EXPECT_FALSE(driver->OutputRunning);
    EXPECT_EQ(boxes.boxes, std::vector<std::string>{NoAnswer(server.Name())});
    EXPECT_LT(sw::test::OwnTime([&] { EXPECT_FALSE(driver->RetryOutput()); }), kAtOnce);
    EXPECT_EQ("error: " + driver->OutputFailure, NoAnswer(server.Name()));
    driver->UpdateDeviceInfo();
    ProcessPostedMessages();
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Steps, JackDriverHangCaseTest, testing::ValuesIn(kHangCases),
                         [](const testing::TestParamInfo<HangCase>& info) { return info.param.Name; });

// A client whose call into libjack hangs while its server runs (held here where libjack's lock
// would hold it) is left to the server with its driver gone: the server goes on running it, and
// its periods no longer reach the freed driver. Once the call returns it is closed.
TEST_F(JackDriverHangTest, AClientLeftBehindOnARunningServerRunsWithoutItsDriverUntilItsCallReturns) {
    MakeDriver();
    ASSERT_NO_FATAL_FAILURE(Play());
    // Another client of the server, whose periods show the server's.
    sw::test::JackCounterClient other(server.Name());
    ASSERT_TRUE(other.WaitCycles(4));

    held.emplace();
    EXPECT_LT(Timed([&] { driver.reset(); }), kJackAnswerTime + kHangSlack);
    EXPECT_TRUE(JackStuck());
    ASSERT_TRUE(other.WaitCycles(50)) << "the server runs on with the client left behind";
    jack_status_t status{};
    jack_client_t* probe =
        jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                         server.Name().c_str());
    ASSERT_NE(probe, nullptr);
    const auto ports = [&] {
        const char** names = jack_get_ports(probe, "^Sonwick:", nullptr, 0);
        int count = 0;
        while (names && names[count])
            ++count;
        jack_free(names);
        return count;
    };
    EXPECT_GT(ports(), 0) << "the client is left to the server, not closed under a call that hangs";

    held->LetGo();
    EXPECT_TRUE(ProcessJackCaller().Recover(60s));
    EXPECT_TRUE(WaitFor([&] { return ports() == 0; })) << "closed once the call returned";
    jack_client_close(probe);
    EXPECT_TRUE(boxes.boxes.empty()) << "a driver that goes leaves the news to the next one that starts";
}

// The engine over the drivers the program installs, its settings on the JACK driver.
class JackEngineHangTest : public EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        SetSoundEngineServices(previous);
        server.Thaw();
        EXPECT_TRUE(ProcessJackCaller().Recover(60s));
    }

    const sw::test::JackCallBound bound;
    sw::test::JackServer server;
    SoundEngineServices previous = CurrentSoundEngineServices();
};

// The engine on the JACK driver of a server that hangs from the start: the start-up waits for it
// only libjack's bound and tells it once; a source registered after it does not wait at all; the
// ALSA driver chosen then plays.
TEST_F(JackEngineHangTest, AfterJackStopsAnsweringTheAlsaDriverPlays) {
    {
        TIniFile settings(EngineSettingsFileName());
        settings.WriteInteger("AUDIO", "DRIVERINDEX", 2);
        settings.WriteInteger("ASIO", "DEVICECOUNT", 1);
        settings.WriteString("ASIO", "DEV000_NAME", server.Name());
    }
    SetSoundEngineServices({});
    InstallSoundDrivers();
    server.Freeze();
    struct Counter {
        std::atomic<int64_t> calls{0};
        static void Fill(const TSPCallbackParams& params) {
            static_cast<Counter*>(params.UserData)->calls.fetch_add(1);
        }
    } counter;
    int32_t id = 0;
    const auto started = Timed([&] {
        DSEConnect(&client, [](const TSoundEngineRequest&) {});
        connected = true;
    });
    EXPECT_LT(started, kJackAnswerTime + kHangSlack);
    ASSERT_NE(dynamic_cast<TSPASIODriver*>(Engine().Driver()), nullptr);
    EXPECT_LT(sw::test::OwnTime([&] { id = DSEAddAudioSource(&client, &Counter::Fill, &counter); }), kAtOnce);
    EXPECT_FALSE(Engine().Driver()->OutputRunning);
    EXPECT_LT(sw::test::OwnTime([&] { DSESetDriverType(&client, 1); }), kAtOnce);
    ASSERT_NE(dynamic_cast<TSPDirectSoundDriver*>(Engine().Driver()), nullptr);
    EXPECT_TRUE(Engine().Driver()->OutputRunning);
    EXPECT_TRUE(WaitFor([&] { return counter.calls.load() >= 50; })) << "ALSA plays";
    DSERemoveAudioSource(&client, id);
    EXPECT_LT(sw::test::OwnTime([&] { Disconnect(); }), kAtOnce);
    EXPECT_EQ(boxes->boxes, std::vector<std::string>{NoAnswer(server.Name())});
}

} // namespace
