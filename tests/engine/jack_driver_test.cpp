// The JACK driver against a real JACK server with its dummy backend.
#include "audio_stream_checks.h"

#include "base/folders.h"
#include "engine/asio_driver.h"
#include "engine/engine_settings.h"
#include "engine/postback.h"
#include "platform/window_messages.h"
#include "support/jack_server.h"
#include "support/message_recorder.h"
#include "support/own_process.h"
#include "support/progress_wait.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#endif

namespace {

const bool kFreshFoldersForJackDriverTest = sw::test::ResetBeforeEveryTest(ForgetFolders);

// How long the recorder waits for the server's graph to take it in, and how long a test waits for
// its stretch of the ramp with no frame of it arriving: on cores that busy processes share, the
// server's periods come far later than on an idle machine. A stalled graph fails the test with
// what it waited for, well before ctest's own timeout of 300 s ends the process without a word.
constexpr std::chrono::seconds kGraphWait{30};
constexpr std::chrono::seconds kRampWait{60};

// How long a client that just opened is left before it closes again. libjack's notice thread takes
// a lock of libjack's own while it handles the server's notice that a client came or went (a new
// client hears of every one already there, and a server that stops takes its clients away);
// closing the client cancels that thread at once, and cancelled there it leaves the lock taken, so
// that the close, and every later open or close of the process, waits for it for ever (the driver
// then gives JACK up for the process). A user's Play and Stop never follow each other that
// quickly; a test that reopens in a loop does.
constexpr std::chrono::milliseconds kBeforeClosing{500};

// A client of the test's own on the server that checks the ramp arriving at its two inputs.
class RampRecorder {
public:
    explicit RampRecorder(const std::string& server) {
        jack_status_t status{};
        fClient =
            jack_client_open("recorder", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                             &status, server.c_str());
        if (!fClient)
            throw std::runtime_error("the recorder cannot open on " + server);
        fLeft = jack_port_register(fClient, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        fRight = jack_port_register(fClient, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(
            fClient,
            [](jack_nframes_t frames, void* arg) {
                auto& self = *static_cast<RampRecorder*>(arg);
                const jack_nframes_t n = std::min<jack_nframes_t>(frames, kMaxFrames);
                self.ReadPorts(n);
                for (jack_nframes_t i = 0; i < n; ++i)
                    self.Checker.Feed(self.fLeftCopy[i], self.fRightCopy[i]);
                self.Cycles.fetch_add(1);
                return 0;
            },
            this);
        jack_activate(fClient);
    }
    ~RampRecorder() { jack_client_close(fClient); }

    void Connect(const std::string& left, const std::string& right) {
        ASSERT_EQ(jack_connect(fClient, left.c_str(), jack_port_name(fLeft)), 0) << left;
        ASSERT_EQ(jack_connect(fClient, right.c_str(), jack_port_name(fRight)), 0) << right;
    }

    // Starts checking once both inputs are connected and carry data (callers assert no fatal
    // failure: a graph that never gets there fails the test saying which step it stopped at).
    void Listen() {
        ASSERT_TRUE(WaitFor([&] { return jack_port_connected(fLeft) > 0 && jack_port_connected(fRight) > 0; },
                            kGraphWait))
            << "the recorder's inputs were not connected within " << kGraphWait.count() << " s";
        const int64_t cycles = Cycles.load();
        ASSERT_TRUE(WaitFor([&] { return Cycles.load() >= cycles + 2; }, kGraphWait))
            << "the server ran " << Cycles.load() - cycles << " of 2 periods of the recorder within "
            << kGraphWait.count() << " s";
        Checker.Arm();
    }

    // Waits for frames of the ramp to have been checked, failing with how far it got.
    void Receive(int64_t frames) {
        ASSERT_TRUE(sw::test::WaitWhileMoving([&] { return Checker.Checked() >= frames; },
                                              [&] { return Checker.Checked(); }, &ProcessPostedMessages,
                                              kRampWait))
            << Checker.Checked() << " of " << frames << " frames of the ramp arrived, none for "
            << kRampWait.count() << " s, in " << Cycles.load() << " periods of the recorder";
    }

    std::atomic<int64_t> Cycles{0};
    ramp::RampChecker Checker;

private:
    static constexpr jack_nframes_t kMaxFrames = 8192;

    // The server orders the clients of a period itself, through its own shared memory and
    // futexes, which ThreadSanitizer cannot follow: what the driver's process wrote to its ports
    // this period is read here as the server hands it on, without being taken for a race.
    void ReadPorts(jack_nframes_t frames) {
#if defined(__SANITIZE_THREAD__)
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
#endif
        const auto* left = static_cast<const float*>(jack_port_get_buffer(fLeft, frames));
        const auto* right = static_cast<const float*>(jack_port_get_buffer(fRight, frames));
        std::copy_n(left, frames, fLeftCopy.begin());
        std::copy_n(right, frames, fRightCopy.begin());
#if defined(__SANITIZE_THREAD__)
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
    }

    jack_client_t* fClient = nullptr;
    jack_port_t* fLeft = nullptr;
    jack_port_t* fRight = nullptr;
    std::vector<float> fLeftCopy = std::vector<float>(kMaxFrames);
    std::vector<float> fRightCopy = std::vector<float>(kMaxFrames);
};

// The ramp, with a count of the requests whose block is not of the rate and length given.
struct CheckedRampSource {
    static int32_t Fill(void* data, TSPAudioBlock& block) {
        auto& self = *static_cast<CheckedRampSource*>(data);
        if (block.Format->nSamplesPerSec != self.Rate ||
            block.Count != 2 * static_cast<int32_t>(self.Rate / 1000))
            self.WrongBlocks.fetch_add(1, std::memory_order_relaxed);
        return ramp::RampSource::Fill(&self.Ramp, block);
    }
    uint32_t Rate = 0;
    ramp::RampSource Ramp;
    std::atomic<int64_t> WrongBlocks{0};
};

class JackDriverTest : public testing::Test {
protected:
    void SetUp() override {
        InitAppPaths();
        SetEngineConfigName();
        InitPostbackWindow();
    }
    void TearDown() override {
        CloseProbe();
        driver.reset();
        DonePostbackWindow();
    }

    // A driver on the server whose output plays the ramp.
    void MakeDriver() {
        driver = std::make_unique<TSPASIODriver>(nullptr);
        driver->SetOutputCallback(&ramp::RampSource::Fill, &source);
    }

    std::vector<std::string> Connections(const std::string& port) const {
        const char** names = jack_port_get_connections(jack_port_by_name(fProbe, port.c_str()));
        std::vector<std::string> result;
        for (const char** name = names; name && *name; ++name)
            result.emplace_back(*name);
        jack_free(names);
        std::sort(result.begin(), result.end());
        return result;
    }

    void OpenProbe(const std::string& server) {
        jack_status_t status{};
        fProbe = jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                  &status, server.c_str());
        ASSERT_NE(fProbe, nullptr);
    }

    // Also after a test that stopped early: a client of the test's left open would meet the
    // clients of the tests after it.
    void CloseProbe() {
        if (fProbe)
            jack_client_close(fProbe);
        fProbe = nullptr;
    }

    // The port's connections once it has count of them: a connection shows to other clients from
    // the server's next period on.
    std::vector<std::string> ConnectionsOnceMade(const std::string& port, std::size_t count) const {
        WaitFor([&] { return Connections(port).size() >= count; });
        return Connections(port);
    }

    MessageRecorder boxes;
    ramp::RampSource source;
    // The server outlives the driver: a server that goes first is a device gone while in use.
    std::optional<sw::test::JackServer> server;
    std::unique_ptr<TSPASIODriver> driver;
    jack_client_t* fProbe = nullptr;
};

class JackToneTest : public JackDriverTest,
                     public testing::WithParamInterface<sw::test::JackServerOptions> {};

// One second of the ramp arrives at another client of the server without a frame missing or
// repeated, also where one period is far shorter than the two milliseconds one request makes.
TEST_P(JackToneTest, ToneArrivesWithoutGaps) {
    server.emplace(GetParam());
    MakeDriver();
    driver->SetOutputActive(true);
    ASSERT_TRUE(driver->OutputRunning) << boxes.boxes.at(0);
    EXPECT_GE(driver->RingSize, driver->BufferSize + 4 * GetParam().Rate / 1000);
    RampRecorder recorder(server->Name());
    ASSERT_NO_FATAL_FAILURE(
        recorder.Connect(driver->Client().OutputPortName(0), driver->Client().OutputPortName(1)));
    ASSERT_NO_FATAL_FAILURE(recorder.Listen());
    ASSERT_NO_FATAL_FAILURE(recorder.Receive(GetParam().Rate));
    recorder.Checker.Disarm();
    driver->SetOutputActive(false);
    EXPECT_EQ(recorder.Checker.Faults(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Periods, JackToneTest,
                         testing::Values(sw::test::JackServerOptions{.Rate = 44100, .Period = 256},
                                         sw::test::JackServerOptions{.Rate = 96000, .Period = 32},
                                         sw::test::JackServerOptions{.Rate = 192000, .Period = 32}),
                         [](const testing::TestParamInfo<sw::test::JackServerOptions>& info) {
                             return std::to_string(info.param.Rate) + "Hz_" +
                                    std::to_string(info.param.Period) + "frames";
                         });

// The driver's outputs connected to its own inputs: what it recorded is what it played, frame by
// frame, after one constant delay, and every input block came in order.
TEST_F(JackDriverTest, LoopbackComesBackSampleExact) {
    server.emplace(sw::test::JackServerOptions{.Rate = 48000, .Period = 128});
    MakeDriver();
    struct Loop {
        ramp::RampChecker Checker;
        std::atomic<int64_t> Blocks{0};
        std::atomic<int64_t> WrongBlocks{0};
    } loop;
    driver->SetInputCallback(
        [](void* data, TSPAudioBlock& block) {
            auto& self = *static_cast<Loop*>(data);
            if (block.DeviceIndex != 0)
                return 0;
            if (block.Count != 2 * 128 || block.Size != 8 * 128)
                self.WrongBlocks.fetch_add(1);
            const auto* values = static_cast<const float*>(block.Data);
            for (int32_t i = 0; i < block.Count; i += 2)
                self.Checker.Feed(values[i], values[i + 1]);
            self.Blocks.fetch_add(1);
            return 0;
        },
        &loop);
    driver->SetInputActive(true);
    driver->SetOutputActive(true);
    ASSERT_TRUE(driver->OutputRunning);
    OpenProbe(server->Name());
    const JackClient& client = driver->Client();
    jack_connect(fProbe, client.OutputPortName(0).c_str(), client.InputPortName(0).c_str());
    jack_connect(fProbe, client.OutputPortName(1).c_str(), client.InputPortName(1).c_str());
    const int64_t switches = driver->BufferSwitches();
    ASSERT_TRUE(WaitFor([&] { return driver->BufferSwitches() >= switches + 4; }));
    loop.Checker.Arm();
    ASSERT_TRUE(WaitFor([&] { return loop.Checker.Checked() >= 48000; }));
    driver->SetOutputActive(false);
    CloseProbe();
    EXPECT_EQ(loop.Checker.Faults(), 0);
    EXPECT_EQ(loop.WrongBlocks.load(), 0);
    EXPECT_GE(loop.Blocks.load(), 48000 / 128);
}

// Channels are the physical ports: with three capture ports there are two input pairs, the
// second named after its one port and given zeros for its missing channel; the output pair is the
// stored channel and the one after it, or the first pair when the stored one has no partner.
//
// The probe opens after each driver's client and closes before it. libjack keeps one table of its
// clients' wake-ups for the whole process, by the numbers the server gives them, and each client
// of the process clears the entry of a client that the server says has left: a probe that stayed
// open while one driver's client closed and the next opened under the same number could clear the
// new client's entry on hearing late of the old one, and the new client's process thread crashed.
TEST_F(JackDriverTest, PhysicalPortsAreTheChannels) {
    server.emplace(sw::test::JackServerOptions{
        .Rate = 44100, .Period = 256, .CaptureChannels = 3, .PlaybackChannels = 3});
    struct {
        int32_t stored;
        std::vector<std::string> playedOn;
    } const cases[] = {{0, {"system:playback_1", "system:playback_2"}},
                       {1, {"system:playback_2", "system:playback_3"}},
                       {2, {"system:playback_1", "system:playback_2"}},
                       {7, {"system:playback_1", "system:playback_2"}}};
    for (const auto& entry : cases) {
        MakeDriver();
        driver->SetOutputChannel(entry.stored);
        driver->UpdateDeviceInfo();
        ASSERT_EQ(driver->InChannels.size(), 2u);
        EXPECT_EQ(driver->InChannels[0].Name, "capture_1 / capture_2");
        EXPECT_EQ(driver->InChannels[1].Name, "capture_3");
        EXPECT_EQ(driver->InputInfo.Count(), 2);
        EXPECT_EQ(driver->OutputInfo.Entries.at(0).Name, "ASIO DEVICE");
        driver->SetOutputActive(true);
        ASSERT_NO_FATAL_FAILURE(OpenProbe(server->Name()));
        EXPECT_EQ(ConnectionsOnceMade(driver->Client().OutputPortName(0), 1),
                  std::vector<std::string>{entry.playedOn[0]})
            << "stored channel " << entry.stored;
        EXPECT_EQ(ConnectionsOnceMade(driver->Client().OutputPortName(1), 1),
                  std::vector<std::string>{entry.playedOn[1]})
            << "stored channel " << entry.stored;
        CloseProbe();
        driver.reset();
    }
    struct {
        std::atomic<int64_t> Blocks{0};
        std::atomic<int64_t> NonZero{0};
    } second;
    MakeDriver();
    driver->SetInputCallback(
        [](void* data, TSPAudioBlock& block) {
            auto& self = *static_cast<decltype(second)*>(data);
            if (block.DeviceIndex != 1)
                return 0;
            const auto* values = static_cast<const float*>(block.Data);
            for (int32_t i = 1; i < block.Count; i += 2)
                if (values[i] != 0.0f)
                    self.NonZero.fetch_add(1);
            self.Blocks.fetch_add(1);
            return 0;
        },
        &second);
    driver->SetInputActive(true);
    driver->SetOutputActive(true);
    ASSERT_NO_FATAL_FAILURE(OpenProbe(server->Name()));
    // The ramp goes into the second pair's one port: its missing partner still gives zeros.
    jack_connect(fProbe, driver->Client().OutputPortName(0).c_str(),
                 driver->Client().InputPortName(2).c_str());
    ASSERT_TRUE(WaitFor([&] { return second.Blocks.load() >= 20; }));
    CloseProbe();
    driver.reset();
    EXPECT_EQ(second.NonZero.load(), 0);
}

// Starting and stopping output only activates and deactivates the one client, whose ports stay;
// playing resumes after a stop.
TEST_F(JackDriverTest, ClientStaysOpenAcrossStopAndStart) {
    server.emplace();
    OpenProbe(server->Name());
    MakeDriver();
    for (int round = 0; round < 3; ++round) {
        driver->SetOutputActive(true);
        ASSERT_TRUE(driver->OutputRunning);
        const int64_t switches = driver->BufferSwitches();
        ASSERT_TRUE(WaitFor([&] { return driver->BufferSwitches() >= switches + 4; }));
        driver->SetOutputActive(false);
        EXPECT_FALSE(driver->OutputRunning);
        EXPECT_TRUE(driver->ClientOpen());
        EXPECT_NE(jack_port_by_name(fProbe, driver->Client().OutputPortName(0).c_str()), nullptr);
    }
    const char** clients = jack_get_ports(fProbe, "^Sonwick.*:out_1$", nullptr, 0);
    int count = 0;
    while (clients && clients[count])
        ++count;
    jack_free(clients);
    EXPECT_EQ(count, 1);
    CloseProbe();
    EXPECT_TRUE(boxes.boxes.empty());
}

// A period that the driver's own output makes late (its source stops for far longer than a period)
// counts as an xrun, and the driver plays on.
TEST_F(JackDriverTest, APeriodMadeLateCountsAsAnXrun) {
    server.emplace(sw::test::JackServerOptions{.Rate = 44100, .Period = 256});
    struct LateOnce {
        static int32_t Fill(void* data, TSPAudioBlock& block) {
            auto& self = *static_cast<LateOnce*>(data);
            if (self.Late.exchange(false))
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return ramp::RampSource::Fill(&self.Ramp, block);
        }
        std::atomic<bool> Late{false};
        ramp::RampSource Ramp;
    } late;
    driver = std::make_unique<TSPASIODriver>(nullptr);
    driver->SetOutputCallback(&LateOnce::Fill, &late);
    driver->SetOutputActive(true);
    ASSERT_TRUE(driver->OutputRunning);
    ASSERT_TRUE(WaitFor([&] { return driver->BufferSwitches() >= 8; }));
    const int64_t before = driver->Xruns();
    late.Late = true;
    EXPECT_TRUE(WaitFor([&] { return driver->Xruns() > before; }))
        << driver->BufferSwitches() << " periods, " << driver->Xruns() << " xruns";
    const int64_t switches = driver->BufferSwitches();
    EXPECT_TRUE(WaitFor([&] { return driver->BufferSwitches() >= switches + 8; }));
    driver->SetOutputActive(false);
    EXPECT_TRUE(boxes.boxes.empty());
}

// A new period from the server reaches the window thread as a reset, which makes the buffers
// again while the client is inactive and keeps the connections other clients made to it; the ramp
// then goes on without a fault at the new period.
TEST_F(JackDriverTest, NewPeriodResetsTheBuffersWhileInactive) {
    server.emplace(sw::test::JackServerOptions{.Rate = 44100, .Period = 256});
    OpenProbe(server->Name());
    MakeDriver();
    driver->SetOutputActive(true);
    ASSERT_EQ(driver->BufferSize, 256);
    RampRecorder recorder(server->Name());
    ASSERT_NO_FATAL_FAILURE(
        recorder.Connect(driver->Client().OutputPortName(0), driver->Client().OutputPortName(1)));
    ASSERT_EQ(jack_set_buffer_size(fProbe, 1024), 0);
    ASSERT_TRUE(WaitFor([&] { return driver->BufferSize == 1024; }));
    EXPECT_TRUE(driver->OutputRunning);
    EXPECT_GE(driver->RingSize, 5 * 1024);
    EXPECT_EQ(ConnectionsOnceMade(driver->Client().OutputPortName(0), 2),
              (std::vector<std::string>{"recorder:in_1", "system:playback_1"}));
    EXPECT_EQ(ConnectionsOnceMade(driver->Client().OutputPortName(1), 2),
              (std::vector<std::string>{"recorder:in_2", "system:playback_2"}));
    ASSERT_NO_FATAL_FAILURE(recorder.Listen());
    ASSERT_NO_FATAL_FAILURE(recorder.Receive(44100 / 2));
    recorder.Checker.Disarm();
    driver->SetOutputActive(false);
    CloseProbe();
    EXPECT_EQ(recorder.Checker.Faults(), 0);
}

// The window thread rewrites the driver's published format while it plays (the latency queries
// and the device information read the server's rate into it; here it first rises, as it would for
// a server gone to a higher rate): the running blocks keep the rate and length their buffers were
// made for, and the ramp goes on without a fault.
TEST_F(JackDriverTest, AFormatRewrittenWhilePlayingLeavesTheRunningBlocksAlone) {
    server.emplace(sw::test::JackServerOptions{.Rate = 44100, .Period = 256});
    CheckedRampSource checked;
    checked.Rate = 44100;
    driver = std::make_unique<TSPASIODriver>(nullptr);
    driver->SetOutputCallback(&CheckedRampSource::Fill, &checked);
    driver->SetOutputActive(true);
    ASSERT_TRUE(driver->OutputRunning);
    RampRecorder recorder(server->Name());
    ASSERT_NO_FATAL_FAILURE(
        recorder.Connect(driver->Client().OutputPortName(0), driver->Client().OutputPortName(1)));
    ASSERT_NO_FATAL_FAILURE(recorder.Listen());
    const bool done = sw::test::WaitWhileMoving(
        [&] {
            driver->Format.nSamplesPerSec = 192000;
            driver->LastRate = -1;
            driver->GetOutputLatency();
            return recorder.Checker.Checked() >= 44100 / 2;
        },
        [&] { return recorder.Checker.Checked(); }, &ProcessPostedMessages, kRampWait);
    ASSERT_TRUE(done) << recorder.Checker.Checked() << " of " << 44100 / 2
                      << " frames of the ramp arrived, none for " << kRampWait.count() << " s";
    recorder.Checker.Disarm();
    driver->SetOutputActive(false);
    EXPECT_EQ(recorder.Checker.Faults(), 0);
    EXPECT_EQ(checked.WrongBlocks.load(), 0);
    EXPECT_GT(checked.Ramp.Requests.load(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The engine stops and starts output whenever a source or a consumer comes or goes: what other
// clients connected to the driver's ports, and what they disconnected, stays so; a new output
// pair starts from the physical ports again.
TEST_F(JackDriverTest, ConnectionsOfOtherClientsOutlastAStopAndStart) {
    sw::test::JackServer server({.Rate = 44100, .Period = 256, .CaptureChannels = 2, .PlaybackChannels = 4});
    OpenProbe(server.Name());
    jack_port_t* listener = jack_port_register(fProbe, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    ASSERT_EQ(jack_activate(fProbe), 0);
    MakeDriver();
    driver->SetOutputActive(true);
    const JackClient& client = driver->Client();
    const std::string out1 = client.OutputPortName(0);
    const std::string out2 = client.OutputPortName(1);
    const std::string in1 = client.InputPortName(0);
    const std::string in2 = client.InputPortName(1);
    using Names = std::vector<std::string>;
    // Another client sees a change of the server's graph from the next period on.
    const auto seen = [&](const std::vector<std::pair<std::string, Names>>& expected) {
        return WaitFor([&] {
            for (const auto& [port, names] : expected)
                if (Connections(port) != names)
                    return false;
            return true;
        });
    };
    ASSERT_EQ(jack_connect(fProbe, out1.c_str(), jack_port_name(listener)), 0);
    ASSERT_EQ(jack_disconnect(fProbe, "system:capture_1", in1.c_str()), 0);
    // The stop takes the connections as the driver sees them: on a loaded machine the next period
    // may be late.
    ASSERT_TRUE(seen({{out1, {"probe:in", "system:playback_1"}}, {in1, {}}}));
    driver->SetOutputActive(false);
    driver->SetOutputActive(true);
    ASSERT_TRUE(driver->OutputRunning);
    EXPECT_TRUE(seen({{out1, {"probe:in", "system:playback_1"}},
                      {out2, {"system:playback_2"}},
                      {in1, {}},
                      {in2, {"system:capture_2"}}}))
        << Connections(out1).size() << " connections of " << out1;

    driver->SetOutputActive(false);
    driver->SetOutputChannel(2);
    driver->SetOutputActive(true);
    EXPECT_TRUE(seen({{out1, {"system:playback_3"}}, {out2, {"system:playback_4"}}}))
        << Connections(out1).size() << " connections of " << out1;
    driver.reset();
    CloseProbe();
    EXPECT_TRUE(boxes.boxes.empty());
}

// The server going away while the driver plays gives one message, on the window thread, and
// nothing hangs: stopping and freeing the driver return.
TEST_F(JackDriverTest, ServerThatGoesAwayGivesOneMessage) {
    RUN_IN_ITS_OWN_PROCESS();
    server.emplace();
    MakeDriver();
    driver->SetOutputActive(true);
    ASSERT_TRUE(WaitFor([&] { return driver->BufferSwitches() >= 4; }));
    server->Stop();
    ASSERT_TRUE(WaitFor([&] { return !boxes.boxes.empty(); }));
    for (int i = 0; i < 10; ++i)
        ProcessPostedMessages();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].rfind("error: The JACK server \"" + server->Name() + "\" has stopped", 0), 0u)
        << boxes.boxes[0];
    driver->SetOutputActive(false);
    driver.reset();
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// A server that stops under the playing driver, again and again, and each time comes back: every
// stop is told once, and the next start plays on the server that came back.
TEST_F(JackDriverTest, AServerThatStopsAndComesBackUnderThePlayingDriverIsToldEachTimeAndPlaysAgain) {
    RUN_IN_ITS_OWN_PROCESS();
    server.emplace();
    MakeDriver();
    const std::string stopped = "error: The JACK server \"" + server->Name() + "\" has stopped";
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        boxes.boxes.clear();
        driver->SetOutputActive(true);
        ASSERT_TRUE(driver->OutputRunning) << (boxes.boxes.empty() ? "" : boxes.boxes.front());
        const int64_t switches = driver->BufferSwitches();
        ASSERT_TRUE(WaitFor([&] { return driver->BufferSwitches() >= switches + 4; }));
        server->Stop();
        ASSERT_TRUE(WaitFor([&] { return !boxes.boxes.empty(); }));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].rfind(stopped, 0), 0u) << boxes.boxes[0];
        EXPECT_FALSE(driver->ClientOpen());
        // The user's next Play starts output again.
        driver->SetOutputActive(false);
        server->Start();
    }
}

// The driver's client closes and opens again, over and over, while the server goes away: each
// round ends with the server's loss told and nothing else, and a driver made after the server
// came back plays.
TEST_F(JackDriverTest, AClientClosedAndOpenedAgainWhileTheServerGoesAwayOnlyTellsTheLoss) {
    RUN_IN_ITS_OWN_PROCESS();
    server.emplace();
    const std::string prefix = "error: The JACK server \"" + server->Name() + "\" ";
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        boxes.boxes.clear();
        std::atomic<bool> gone{false};
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
            server->Stop();
            gone = true;
        });
        int reopened = 0;
        do {
            MakeDriver();
            std::this_thread::sleep_for(kBeforeClosing);
            driver->SetOutputActive(true);
            ProcessPostedMessages();
            std::this_thread::sleep_for(kBeforeClosing);
            ++reopened;
        } while (!gone);
        stopper.join();
        // The last client hears that its server has gone, or was never taken in.
        ASSERT_TRUE(WaitFor([&] { return !driver->ClientOpen(); })) << reopened << " clients";
        driver.reset();
        ASSERT_FALSE(boxes.boxes.empty());
        for (const std::string& box : boxes.boxes)
            EXPECT_EQ(box.rfind(prefix, 0), 0u) << box;
        server->Start();
    }
    boxes.boxes.clear();
    MakeDriver();
    driver->SetOutputActive(true);
    ASSERT_TRUE(driver->OutputRunning) << (boxes.boxes.empty() ? "" : boxes.boxes.front());
    const int64_t switches = driver->BufferSwitches();
    EXPECT_TRUE(WaitFor([&] { return driver->BufferSwitches() >= switches + 4; }));
}

// A driver whose server does not run says so once, however often it is asked, and plays nothing.
TEST_F(JackDriverTest, MissingServerIsToldOnce) {
    MakeDriver();
    driver->UpdateDeviceInfo();
    driver->UpdateDeviceInfo();
    driver->SetOutputActive(true);
    EXPECT_FALSE(driver->OutputRunning);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0], "error: The JACK server \"" + JackDefaultServerName() +
                                  "\" cannot be used: it is not running.");
}

// The settings name the server as the one installed driver; another server name is a change of
// devices.
TEST_F(JackDriverTest, SettingsNameTheServer) {
    MakeDriver();
    driver->SetOutputChannel(3);
    driver->SaveDeviceSettings();
    const TIniFile file(EngineSettingsFileName());
    EXPECT_EQ(file.ReadInteger("ASIO", "DEVICECOUNT", -1), 1);
    EXPECT_EQ(file.ReadString("ASIO", "DEV000_NAME", ""), JackDefaultServerName());
    EXPECT_EQ(file.ReadInteger("ASIO", "OUTPUTCHANNEL", -1), 3);
    EXPECT_TRUE(driver->DevicesUnchanged());
    driver = std::make_unique<TSPASIODriver>(nullptr);
    driver->LoadDeviceSettings();
    EXPECT_EQ(driver->OutputChannel, 3);
    driver->DriverNames = {"another"};
    EXPECT_FALSE(driver->DevicesUnchanged());
}

} // namespace
