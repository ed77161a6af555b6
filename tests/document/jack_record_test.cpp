// Recording into a document through the engine's JACK driver, over a dummy JACK server: a client
// of the test plays a counter into the driver's input ports in place of the server's capture
// ports, so that a block lost, repeated or put out of order on the way into the take shows as a
// step of the counter other than one.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/ini_helpers.h"
#include "document/wave_files_manager.h"
#include "engine/record_sources.h"
#include "float_document.h"
#include "jack_engine.h"
#include "platform/window_messages.h"
#include "support/jack_test_clients.h"
#include "support/progress_wait.h"

namespace {

namespace fs = std::filesystem;

struct JackRecordCase {
    sw::test::JackServerOptions server;
    int32_t bits;          // the recording dialog's bit choice: 0 keeps the driver's floats, 2 is 16-bit
    int32_t bytesPerFrame; // of the take
};

class JackRecordTest : public FloatDocumentTest, public testing::WithParamInterface<JackRecordCase> {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        IniWriteInteger("WaveRecording", "Source", 0);
        IniWriteInteger("WaveRecording", "Channels", 0);
        IniWriteInteger("WaveRecording", "Bits", GetParam().bits);
        ClearRecordSourceHandlers();
        RecordSourceList.clear();
        DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
        dialogs.waveRecording = [] {
            RebuildRecordSources();
            return true;
        };
        dialogs.stopRecord = [this](bool&) {
            ++stopDialogs;
            return true;
        };
        SetDocumentDialogHandler(dialogs);
        engine = std::make_unique<JackEngine>(GetParam().server);
        InitWaveFilesManager(true);
        AddRecordSourceHandler(&AddAudioInRecordSources, nullptr);
        FeedTheCounter();
    }
    void TearDown() override {
        document.reset();
        counter.reset();
        InitWaveFilesManager(false);
        engine.reset();
        ClearRecordSourceHandlers();
        RecordSourceList.clear();
        FloatDocumentTest::TearDown();
    }

    // The counter goes into the driver's first input pair in place of the server's capture ports.
    void FeedTheCounter() {
        TSPASIODriver& driver = engine->Driver();
        ASSERT_TRUE(driver.OutputRunning) << "the open-files manager's player runs the driver";
        counter = std::make_unique<sw::test::JackCounterClient>(engine->Server.Name());
        for (int i = 0; i < 2; ++i) {
            const std::string input = driver.Client().InputPortName(i);
            counter->Disconnect("system:capture_" + std::to_string(i + 1), input);
            counter->Connect(counter->Port(i), input);
        }
        ASSERT_TRUE(counter->WaitCycles(4));
    }

    void NewDocument() {
        document = std::make_unique<TWaveFileObject>();
        WAVEFORMATEX format = Format(2, 44100, 16);
        ASSERT_TRUE(document->NewFile(&format));
    }

    // Starts recording. The engine restarts the driver's output for its new consumer, and the
    // driver makes its connections again before that returns: what the take held by then, and
    // the period under way, may still be silent, nothing after.
    void StartRecording() {
        document->SetRecording(true);
        ASSERT_TRUE(document->Recording);
        silentAtMost = document->RecordedBytes() / GetParam().bytesPerFrame + 2 * GetParam().server.Period;
    }

    // Waits until the take holds at least frames more frames, for as long as it grows.
    void Record(int64_t frames) {
        const int64_t target = document->RecordedBytes() + frames * GetParam().bytesPerFrame;
        ASSERT_TRUE(sw::test::WaitWhileMoving([&] { return document->RecordedBytes() >= target; },
                                              [&] { return document->RecordedBytes(); },
                                              &ProcessPostedMessages))
            << document->RecordedBytes() << " bytes recorded";
    }

    // The document's samples as the counter they hold.
    sw::test::CounterRun Counter() {
        const std::vector<uint8_t> bytes = WorkBytes(*document);
        if (GetParam().bytesPerFrame == 8) {
            std::vector<float> samples(bytes.size() / 4);
            std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
            return sw::test::CheckCounterRun(samples);
        }
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return sw::test::CheckCounterRun(samples);
    }

    static int TakeFilesIn(const std::string& folder) {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.path().filename().string().starts_with("RecordTake") ? 1 : 0;
        return count;
    }

    std::unique_ptr<JackEngine> engine;
    std::unique_ptr<sw::test::JackCounterClient> counter;
    std::unique_ptr<TWaveFileObject> document;
    int stopDialogs = 0;
    int64_t silentAtMost = 0;
};

// Two seconds of the counter become a new empty document without a question: one unbroken run of
// the counter on both channels, in the take's format, and no take file left behind.
TEST_P(JackRecordTest, ANewDocumentBecomesTheRecordedCounter) {
    const int64_t frames = 2 * GetParam().server.Rate;
    NewDocument();
    StartRecording();
    Record(frames);
    document->SetRecording(false);
    EXPECT_FALSE(document->RecordRunning);
    EXPECT_EQ(stopDialogs, 0);
    EXPECT_TRUE(document->IsNewFile);
    EXPECT_TRUE(document->Modified);
    EXPECT_EQ(document->Info->WorkFormat.nBlockAlign, GetParam().bytesPerFrame);
    EXPECT_EQ(static_cast<int32_t>(document->Info->WorkFormat.nSamplesPerSec), GetParam().server.Rate);
    const sw::test::CounterRun run = Counter();
    EXPECT_GE(run.LeadingSilence + run.Frames, frames);
    EXPECT_LE(run.LeadingSilence, silentAtMost);
    EXPECT_EQ(run.Frames % GetParam().server.Period, 0) << "whole periods";
    EXPECT_EQ(run.Jumps, 0);
    EXPECT_EQ(run.WrongRight, 0);
    EXPECT_EQ(run.Inexact, 0);
    EXPECT_EQ(TakeFilesIn(gAudioTempDir), 0);
    EXPECT_TRUE(errors.empty());
}

// Half a second of pause leaves out what arrived meanwhile: exactly one jump in the counter.
TEST_P(JackRecordTest, APauseLeavesExactlyOneJump) {
    const int32_t rate = GetParam().server.Rate;
    NewDocument();
    StartRecording();
    Record(rate / 4);
    document->SetPaused(true);
    ASSERT_TRUE(counter->WaitCycles(rate / 2 / GetParam().server.Period));
    document->SetPaused(false);
    Record(rate / 4);
    document->SetRecording(false);
    const sw::test::CounterRun run = Counter();
    EXPECT_EQ(run.Jumps, 1);
    EXPECT_EQ(run.WrongRight, 0);
    EXPECT_EQ(run.Inexact, 0);
    EXPECT_GE(run.LeadingSilence + run.Frames, rate / 2);
    EXPECT_LE(run.LeadingSilence, silentAtMost);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Takes, JackRecordTest,
                         testing::Values(JackRecordCase{{.Rate = 44100, .Period = 256}, 0, 8},
                                         JackRecordCase{{.Rate = 44100, .Period = 256}, 2, 4},
                                         JackRecordCase{{.Rate = 48000, .Period = 32}, 0, 8}),
                         [](const testing::TestParamInfo<JackRecordCase>& info) {
                             return std::to_string(info.param.server.Rate) + "Hz_" +
                                    std::to_string(info.param.server.Period) + "frames_" +
                                    (info.param.bits == 0 ? std::string("float") : std::string("16bit"));
                         });

} // namespace
