// Documents playing through the open-files manager on the engine's JACK driver, over a dummy JACK
// server: a client of the test, connected to the driver's output ports, takes down what the server
// carries from the first sound on, which must be the document's samples in the order the play
// mode gives, without a frame missing or repeated.
#include <memory>
#include <string>

#include "document/play_cursor.h"
#include "document/wave_files_manager.h"
#include "jack_engine.h"
#include "platform/window_messages.h"
#include "playback_fixture.h"
#include "support/jack_test_clients.h"
#include "support/progress_wait.h"

namespace {

class JackPlaybackTest : public PlaybackTest,
                         public testing::WithParamInterface<sw::test::JackServerOptions> {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        InitWaveFilesManager(false);
        gMasterVolume = 1.0f;
        engine = std::make_unique<JackEngine>(GetParam());
        InitWaveFilesManager(true);
    }
    void TearDown() override {
        capture.reset();
        PlaybackTest::TearDown();
        engine.reset();
    }

    int Rate() const { return GetParam().Rate; }

    // The capture client on the driver's output ports, once the driver runs.
    void Listen(int64_t capacityFrames) {
        ASSERT_TRUE(gWaveFilesManager->Player.Registered);
        ASSERT_TRUE(engine->Driver().OutputRunning);
        EXPECT_EQ(gWaveFilesManager->OutputSampleRate(), Rate());
        capture = std::make_unique<sw::test::JackCaptureClient>(engine->Server.Name(), capacityFrames);
        const JackClient& driver = engine->Driver().Client();
        capture->Connect(driver.OutputPortName(0), capture->Port(0));
        capture->Connect(driver.OutputPortName(1), capture->Port(1));
        ASSERT_TRUE(capture->WaitCycles(4));
        ASSERT_EQ(capture->Frames(), 0) << "nothing plays yet";
    }
    // Waits until count frames arrived since the first sound, for as long as they keep arriving.
    void Hear(int64_t count) {
        ASSERT_TRUE(sw::test::WaitWhileMoving([&] { return capture->Frames() >= count; },
                                              [&] { return capture->Frames(); }, &ProcessPostedMessages))
            << capture->Frames() << " frames heard";
    }

    std::unique_ptr<JackEngine> engine;
    std::unique_ptr<sw::test::JackCaptureClient> capture;
};

// Normal play from the start: every stored frame once, in order, then silence after the
// document stopped by itself.
TEST_P(JackPlaybackTest, ADocumentIsHeardOnceFromStartToEnd) {
    const int64_t frames = Rate() / 2;
    auto document = OpenTone(frames, "tone.wav", Rate());
    Listen(frames + Rate());
    document->SetPlaying(true);
    ASSERT_TRUE(sw::test::WaitWhileMoving([&] { return !document->Playing; },
                                          [&] { return document->PlayPosition; }, &ProcessPostedMessages));
    const int64_t after = frames + 8 * GetParam().Period;
    Hear(after);
    const auto heard = capture->Samples();
    ASSERT_GE(heard.size(), static_cast<size_t>(2 * after));
    for (int64_t f = 0; f < frames; ++f) {
        ASSERT_EQ(heard[2 * f], static_cast<float>(Tone(static_cast<double>(f), 0))) << "frame " << f;
        ASSERT_EQ(heard[2 * f + 1], static_cast<float>(Tone(static_cast<double>(f), 1))) << "frame " << f;
    }
    for (size_t i = 2 * frames; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], 0.0f) << "value " << i << " after the end";
    EXPECT_EQ(document->PlayPosition, 0);
    EXPECT_TRUE(errors.empty());
}

// Looped play of a selection longer than the play window, started inside it: to the selection's
// end, then the selection again and again, frame by frame.
TEST_P(JackPlaybackTest, ALoopedSelectionRepeatsItsFramesInOrder) {
    constexpr int64_t kLoopStart = 1000;
    constexpr int64_t kLoopEnd = 7000;
    auto document = OpenTone(Rate(), "tone.wav", Rate());
    document->SetLoop(kLoopStart, kLoopEnd);
    document->SetPlayPosition(1500);
    document->SetPlayMode(playLooped);
    const int64_t frames = 3 * (kLoopEnd - kLoopStart);
    Listen(frames);
    document->SetPlaying(true);
    Hear(frames);
    document->SetPlaying(false);
    const auto heard = capture->Samples();
    ASSERT_EQ(heard.size(), static_cast<size_t>(2 * frames));
    int64_t position = 1500;
    for (int64_t f = 0; f < frames; ++f) {
        ASSERT_EQ(heard[2 * f], static_cast<float>(Tone(static_cast<double>(position), 0)))
            << "frame " << f << " should be document frame " << position;
        ASSERT_EQ(heard[2 * f + 1], static_cast<float>(Tone(static_cast<double>(position), 1)))
            << "frame " << f << " should be document frame " << position;
        if (++position >= kLoopEnd)
            position = kLoopStart;
    }
    EXPECT_TRUE(errors.empty());
}

// The document's own rate is the server's, so that every frame is heard exactly as stored; one
// period is far shorter than the two milliseconds one request of the driver makes.
INSTANTIATE_TEST_SUITE_P(Servers, JackPlaybackTest,
                         testing::Values(sw::test::JackServerOptions{.Rate = 44100, .Period = 256},
                                         sw::test::JackServerOptions{.Rate = 48000, .Period = 32}),
                         [](const testing::TestParamInfo<sw::test::JackServerOptions>& info) {
                             return std::to_string(info.param.Rate) + "Hz_" +
                                    std::to_string(info.param.Period) + "frames";
                         });

} // namespace
