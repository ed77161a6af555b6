// Documents playing through the running engine: the test driver's output device pulls
// one-millisecond blocks on its timer thread, and the open-files manager's player fills them.
#include <mutex>

#include "document/play_cursor.h"
#include "engine/dse_requests.h"
#include "engine/program_client.h"
#include "engine/sound_engine.h"
#include "platform/dsp_lock.h"
#include "playback_fixture.h"
#include "scripted_effect.h"
#include "support/test_sound_driver.h"

namespace {

class EnginePlaybackTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        InitWaveFilesManager(false);
        gMasterVolume = 1.0f;
        installer = std::make_unique<TTestSoundDriverInstaller>();
        DSEConnect(&gProgramEngineClient, [](const TSoundEngineRequest&) {});
        // Set while the device is stopped: the manager's player starts it.
        Output().OnOutput = [this](const float* values, int32_t count) {
            std::lock_guard guard(lock);
            if (collecting) {
                output.insert(output.end(), values, values + count);
            }
            last.assign(values, values + count);
        };
        InitWaveFilesManager(true);
    }
    void TearDown() override {
        PlaybackTest::TearDown();
        DSEDisconnect(&gProgramEngineClient);
        installer.reset();
    }

    TTestSoundDevice& Output() { return CurrentTestSoundDriver()->Outputs->Device(0); }
    // Waits for count more blocks of the device.
    void RunBlocks(int64_t count) { ASSERT_TRUE(Output().WaitForBlocks(Output().Blocks() + count)); }
    std::vector<float> LastBlock() {
        std::lock_guard guard(lock);
        return last;
    }
    void Collect(bool on) {
        std::lock_guard guard(lock);
        collecting = on;
    }
    std::vector<float> Collected() {
        std::lock_guard guard(lock);
        return output;
    }
    // Waits for the document's end-of-play request, then runs it.
    void PlayToTheEnd(TWaveFileObject& document) {
        for (;;) {
            RunBlocks(10);
            TDspLockGuard guard;
            if (document.EndOfPlayPending) {
                break;
            }
        }
        ProcessPostedMessages();
    }

    std::unique_ptr<TTestSoundDriverInstaller> installer;
    std::mutex lock;
    bool collecting = false;
    std::vector<float> output;
    std::vector<float> last;
};

TEST_F(EnginePlaybackTest, ADocumentIsHeardFromItsStartToItsEndAndThenStops) {
    constexpr int64_t kFrames = 4410 * 3;
    auto document = OpenTone(kFrames);
    EXPECT_TRUE(gWaveFilesManager->Player.Registered);
    EXPECT_EQ(gWaveFilesManager->OutputSampleRate(), 44100);
    Collect(true);
    document->SetPlaying(true);
    PlayToTheEnd(*document);
    EXPECT_FALSE(document->Playing);
    EXPECT_EQ(document->PlayPosition, 0);
    RunBlocks(3);
    Collect(false);

    // Silence until the first block of the document, then every stored sample in order, then
    // silence again (the blocks past the end until the stop ran, and after it).
    const auto values = Collected();
    size_t first = 0;
    while (first < values.size() && values[first] == 0.0f) {
        ++first;
    }
    ASSERT_EQ(first % 2, 1u) << "the tone starts with left 0, right 0.25";
    --first;
    ASSERT_GE(values.size(), first + 2 * kFrames + 2);
    for (int64_t f = 0; f < kFrames; ++f) {
        ASSERT_EQ(values[first + 2 * f], static_cast<float>(Tone(static_cast<double>(f), 0)))
            << "frame " << f;
        ASSERT_EQ(values[first + 2 * f + 1], static_cast<float>(Tone(static_cast<double>(f), 1)))
            << "frame " << f;
    }
    for (size_t i = first + 2 * kFrames; i < values.size(); ++i) {
        ASSERT_EQ(values[i], 0.0f) << "value " << i;
    }
}

TEST_F(EnginePlaybackTest, SeveralDocumentsAreMixedAndOneStoppedOrClosedLeavesTheOthers) {
    auto a = OpenConstant(441000, 0.125f, "a.wav");
    auto b = OpenConstant(441000, 0.25f, "b.wav");
    auto c = OpenConstant(441000, 0.5f, "c.wav");
    for (auto* document : {a.get(), b.get(), c.get()}) {
        document->SetPlayMode(playLooped);
        document->SetPlaying(true);
    }
    RunBlocks(3);
    EXPECT_EQ(LastBlock(), std::vector<float>(88, 0.875f));
    b->SetPlaying(false);
    RunBlocks(3);
    EXPECT_EQ(LastBlock(), std::vector<float>(88, 0.625f));
    // Closing a playing document takes it out of the mix at once.
    c.reset();
    RunBlocks(3);
    EXPECT_EQ(LastBlock(), std::vector<float>(88, 0.125f));
    a.reset();
    RunBlocks(3);
    EXPECT_EQ(LastBlock(), std::vector<float>(88, 0.0f));
    EXPECT_FALSE(gWaveFilesManager->AnyPlaying);
}

TEST_F(EnginePlaybackTest, TenThousandStartsAndStopsWhileAnotherDocumentPlays) {
    auto steady = OpenConstant(441000, 0.25f, "steady.wav");
    auto flicker = OpenConstant(44100, 0.5f, "flicker.wav");
    steady->SetPlayMode(playLooped);
    steady->SetPlaying(true);
    const int64_t start = Output().Blocks();
    for (int i = 0; i < 10000; ++i) {
        flicker->SetPlaying(true);
        flicker->SetPlaying(false);
        if (i % 1000 == 0) {
            ProcessPostedMessages();
        }
    }
    RunBlocks(3);
    EXPECT_GT(Output().Blocks(), start);
    EXPECT_EQ(LastBlock(), std::vector<float>(88, 0.25f));
    EXPECT_TRUE(steady->Playing);
    EXPECT_FALSE(flicker->PlayBuffersReady);
}

// The new effect is made while the document goes on playing through the one it had, and the
// render never meets an effect that is not ready.
TEST_F(EnginePlaybackTest, AnEffectIsSwappedInWhileTheDocumentPlaysThroughTheOldOne) {
    ScriptedEffects effects;
    effects.script.withEditor = {"UNIT02.DLL", "UNIT35.DLL"};
    auto document = OpenConstant(441000, 0.25f, "fx.wav");
    document->SetPlayMode(playLooped);
    document->SetPlaying(true);
    document->LoadAndShowEffect("UNIT35.DLL");
    int loads = 0;
    effects.script.whileLoading = [&] {
        ++loads;
        if (HasFailure()) {
            return;
        }
        const int64_t before = effects.log.processed;
        RunBlocks(10);
        EXPECT_GT(effects.log.processed, before) << "the old effect is heard while the new one loads";
    };
    for (int i = 0; i < 20; ++i) {
        document->LoadAndShowEffect(i % 2 == 0 ? "UNIT02.DLL" : "UNIT35.DLL");
    }
    RunBlocks(5);
    EXPECT_EQ(20, loads);
    EXPECT_EQ(0, effects.log.unloadedRenders);
    EXPECT_TRUE(document->EffectLoaded());
    document->SetPlaying(false);
}

// A message about an effect waits for the user without holding up any playing document.
TEST_F(EnginePlaybackTest, AnotherDocumentKeepsPlayingWhileAnEffectMessageIsOpen) {
    ScriptedEffects effects;
    effects.script.withoutEditor = {"plain.so"};
    auto playing = OpenConstant(441000, 0.25f, "playing.wav");
    playing->SetPlayMode(playLooped);
    playing->SetPlaying(true);
    auto other = OpenConstant(1000, 0.5f, "other.wav");
    std::vector<std::string> shown;
    SetMessageBoxHandler({[&](const std::string& text) {
                              shown.push_back(text);
                              RunBlocks(10);
                              EXPECT_EQ(LastBlock(), std::vector<float>(88, 0.25f));
                          },
                          {},
                          {}});
    other->LoadAndShowEffect("plain.so");
    EXPECT_EQ(
        std::vector<std::string>{
            "That plugin has no editor window. Only plugins with editor windows are supported."},
        shown);
    EXPECT_EQ(nullptr, other->EffectLoader);
    playing->SetPlaying(false);
}

// The effect runs at the rate the engine plays at: a loader is given it before its effect is
// made, and again when playback starts after the engine's rate changed.
TEST_F(EnginePlaybackTest, TheEffectRunsAtTheEngineRate) {
    ScriptedEffects effects;
    effects.script.withEditor = {"UNIT02.DLL"};
    auto document = OpenConstant(4410, 0.25f, "rate.wav");
    ASSERT_TRUE(DSESetOutputSampleRate(&gProgramEngineClient, 48000));
    document->LoadAndShowEffect("UNIT02.DLL");
    EXPECT_EQ((std::vector<std::string>{"rate 48000", "load UNIT02.DLL", "show"}), effects.log.Events());
    ASSERT_TRUE(DSESetOutputSampleRate(&gProgramEngineClient, 44100));
    document->SetPlaying(true);
    EXPECT_EQ(44100, document->EffectLoader->SampleRate());
    document->SetPlaying(false);
    ASSERT_TRUE(DSESetOutputSampleRate(&gProgramEngineClient, 48000));
    document->SetPlaying(true);
    EXPECT_EQ(48000, document->EffectLoader->SampleRate());
    document->SetPlaying(false);
}

struct DriverModeCase {
    uint8_t mode;
    float speed;
};

void PrintTo(const DriverModeCase& c, std::ostream* os) {
    *os << "mode " << int(c.mode) << ", speed " << c.speed;
}

class EnginePlayModes : public EnginePlaybackTest, public ::testing::WithParamInterface<DriverModeCase> {};

// The loop modes keep playing within the selection (a turn takes effect with the next block of
// 44 frames); Normal and Loop Once stop by themselves.
TEST_P(EnginePlayModes, PlayWithinTheirRangeOrStopAtItsEnd) {
    const DriverModeCase c = GetParam();
    auto document = OpenTone(44100);
    document->SetLoop(1000, 2000);
    document->SetPlayPosition(1500);
    document->SetPlayMode(c.mode);
    gMasterSpeed = c.speed;
    document->SetPlaying(true);
    if (c.mode == playNormal || c.mode == playLoopOnce) {
        PlayToTheEnd(*document);
        EXPECT_FALSE(document->Playing);
        return;
    }
    const double slack = 44 * 2 * c.speed + 1;
    for (int i = 0; i < 20; ++i) {
        RunBlocks(5);
        TDspLockGuard guard;
        ASSERT_GE(document->PlayPosition, 1000 - slack);
        ASSERT_LE(document->PlayPosition, 2000 + slack);
        ASSERT_FALSE(document->EndOfPlayPending);
    }
    const auto block = LastBlock();
    EXPECT_NE(block, std::vector<float>(block.size(), 0.0f));
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndSpeed, EnginePlayModes,
                         ::testing::Values(DriverModeCase{playNormal, 2}, DriverModeCase{playLoopOnce, 0.5f},
                                           DriverModeCase{playLoopOnce, 1}, DriverModeCase{playLoopOnce, 2},
                                           DriverModeCase{playLooped, 0.5f}, DriverModeCase{playLooped, 1},
                                           DriverModeCase{playLooped, 2}, DriverModeCase{playPingPong, 0.5f},
                                           DriverModeCase{playPingPong, 1}, DriverModeCase{playPingPong, 2},
                                           DriverModeCase{playLoopReverse, 0.5f},
                                           DriverModeCase{playLoopReverse, 1},
                                           DriverModeCase{playLoopReverse, 2}));

} // namespace
