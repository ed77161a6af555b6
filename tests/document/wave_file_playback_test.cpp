/*
 * Checks playback by rendering blocks of output from opened documents and comparing the sound and
 * the document's state with values worked out in the test itself. The usual path is to open a
 * tone, choose loop, mode and speed, switch playing on, render, and then read PlayPosition and the
 * interleaved stereo output. Rendering moves the position, but a stop at the end takes effect when
 * ProcessPostedMessages runs the posted request, so EndOfPlayPending is read before that call and
 * Playing after it. Speed comes from the global gMasterSpeed, while an effect belongs to one
 * document through its EffectLoader.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "document/play_cursor.h"
#include "playback_fixture.h"

namespace {

constexpr int32_t kBlockFrames = 441; // ten milliseconds at 44100 Hz
constexpr int64_t kTenSeconds = 1000; // blocks
// A block moves 220.5, 441 or 882 frames at speeds 0.5, 1 and 2, so one pass takes 200, 100 or 50
// whole blocks. Another speed or block size must keep this division exact, or ExpectedPosition no
// longer holds.
constexpr int64_t kLoop = 44100;      // one second of the file

// Where the play position stands after frames output frames of one mode, for a loop 0..kLoop that
// the steps of whole blocks reach exactly, so that every turn falls on a block's end.
double ExpectedPosition(uint8_t mode, double moved) {
    const auto loop = static_cast<double>(kLoop);
    switch (mode) {
    // A full swing is two loop lengths, and its second half is mirrored: 66150 frames moved give
    // 88200 - 66150 = 22050. At exactly one loop length the result is the loop's end, not its
    // start.
    case playPingPong: {
        const double d = std::fmod(moved, 2 * loop);
        return d <= loop ? d : 2 * loop - d;
    }
    case playLoopReverse: {
        // The first pass runs forward to the loop's end, and each later pass runs from the end
        // back towards the start. 66150 frames moved leave 22050 in the backward part, so the
        // position is 44100 - 22050 = 22050. A backward pass that has just finished, as at 88200,
        // stands at the loop's end again, not at 0.
        if (moved <= loop) {
            return moved;
        }
        const double back = std::fmod(moved - loop, loop);
        return back == 0 ? loop : loop - back;
    }
    case playLooped:
        // The end counts as the start of the next pass: 44100 frames moved give 0.
        return std::fmod(moved, loop);
    default:
        return moved;
    }
}

struct ModeCase {
    uint8_t mode;
    double speed;
};

// GoogleTest finds this function by argument lookup and uses it to show the parameter. The mode is
// turned into an int because a uint8_t would be streamed as a character.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "mode " << int(c.mode) << ", speed " << c.speed;
}

class PlayModes : public PlaybackTest, public ::testing::WithParamInterface<ModeCase> {};

// Ten seconds of ten-millisecond blocks through the player: after every block the position is
// where the mode puts it, and the block's first frame is the file's sound at the block's start.
TEST_P(PlayModes, PositionsAndSoundOverTenSeconds) {
    const ModeCase c = GetParam();
    // The file is three loops long, so a turn at frame 44100 comes from the loop and not from the
    // end of the file, and the frame at the loop's end has sound to compare with.
    auto document = OpenTone(3 * kLoop);
    document->SetLoop(0, kLoop);
    document->SetPlayMode(c.mode);
    gMasterSpeed = static_cast<float>(c.speed);
    document->SetPlaying(true);
    double start = 0;
    for (int64_t block = 1; block <= kTenSeconds; ++block) {
        const auto out = RenderBlock(kBlockFrames);
        // start still holds the position from before this block, so the first output frame is
        // compared with the tone there. It is moved on only after both channels are checked.
        ASSERT_NEAR(out[0], Tone(start, 0), 2e-4) << "block " << block;
        ASSERT_NEAR(out[1], Tone(start, 1), 2e-4) << "block " << block;
        // The position is worked out from the total moved since the start, not from the block
        // before, so a small drift in the player would add up and show. Half a frame per output
        // frame is exact in a double, so no tolerance for rounding is needed.
        start = ExpectedPosition(c.mode, static_cast<double>(block * kBlockFrames) * c.speed);
        ASSERT_DOUBLE_EQ(document->PlayPosition, start) << "block " << block;
    }
    // A looping mode must not ask to stop. Running the posted messages as well shows that no stop
    // request was waiting in the queue.
    EXPECT_FALSE(document->EndOfPlayPending);
    ProcessPostedMessages();
    EXPECT_TRUE(document->Playing);
}

INSTANTIATE_TEST_SUITE_P(LoopModesAtHalfNormalAndDoubleSpeed, PlayModes,
                         ::testing::Values(ModeCase{playLooped, 0.5}, ModeCase{playLooped, 1},
                                           ModeCase{playLooped, 2}, ModeCase{playPingPong, 0.5},
                                           ModeCase{playPingPong, 1}, ModeCase{playPingPong, 2},
                                           ModeCase{playLoopReverse, 0.5}, ModeCase{playLoopReverse, 1},
                                           ModeCase{playLoopReverse, 2}));

struct EndCase {
    uint8_t mode;
    double speed;
    int64_t stopBlock; // the block whose render asks to stop
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << "mode " << int(c.mode) << ", speed " << c.speed;
}

class PlayToTheEnd : public PlaybackTest, public ::testing::WithParamInterface<EndCase> {};

// Normal play ends at the file's end, Loop Once at the selection's end: the render asks once, and
// the document stops when the window thread runs the request.
TEST_P(PlayToTheEnd, AsksToStopOnceAndStopsOnTheWindowThread) {
    const EndCase c = GetParam();
    // The file has 44100 frames and the selection runs from 4410 to 22050, so Loop Once has 17640
    // frames to play and normal play 44100. At speed 1 that makes 40 and 100 blocks of 441 frames,
    // the stop blocks listed below.
    auto document = OpenTone(4410 * 10);
    document->SetLoop(4410, 4410 * 5);
    document->SetPlayMode(c.mode);
    gMasterSpeed = static_cast<float>(c.speed);
    document->SetPlaying(true);
    EXPECT_EQ(document->PlayPosition, c.mode == playLoopOnce ? 4410 : 0);
    int64_t block = 0;
    // The limit of 1000 blocks ends the loop when no request ever comes; the longest case needs
    // 200.
    while (!document->EndOfPlayPending && block < 1000) {
        RenderBlock(kBlockFrames);
        ++block;
    }
    EXPECT_EQ(block, c.stopBlock);
    // Until the request runs, the render goes on, without asking again.
    RenderBlock(kBlockFrames);
    EXPECT_TRUE(document->Playing);
    ProcessPostedMessages();
    EXPECT_FALSE(document->Playing);
    EXPECT_FALSE(document->PlayBuffersReady);
    // After normal play the position is back at 0. After Loop Once it stays where the render left
    // it, the extra block included: at speed 1 that is 41 * 441 + 4410 = 22491, past the
    // selection's end at 22050.
    EXPECT_EQ(document->PlayPosition,
              c.mode == playNormal ? 0 : (c.stopBlock + 1) * kBlockFrames * c.speed + 4410);
}

INSTANTIATE_TEST_SUITE_P(NormalAndLoopOnce, PlayToTheEnd,
                         ::testing::Values(EndCase{playNormal, 1, 100}, EndCase{playNormal, 2, 50},
                                           EndCase{playNormal, 0.5, 200}, EndCase{playLoopOnce, 1, 40},
                                           EndCase{playLoopOnce, 2, 20}, EndCase{playLoopOnce, 0.5, 80}));

TEST_F(PlaybackTest, AnEmptySelectionLoopsTheWholeFile) {
    for (const uint8_t mode : {playLooped, playPingPong, playLoopReverse, playLoopOnce}) {
        auto document = OpenTone(kLoop);
        // Start and end are equal but not 0, so a loop that wrongly began at the selection's start
        // would give another position.
        document->SetLoop(700, 700);
        document->SetPlayMode(mode);
        document->SetPlaying(true);
        Render(250);
        SCOPED_TRACE(int{mode});
        if (mode == playLoopOnce) {
            // Once through the whole file, from its start.
            EXPECT_TRUE(document->EndOfPlayPending);
            ProcessPostedMessages();
            EXPECT_FALSE(document->Playing);
        } else {
            // 250 blocks move 110250 frames, two and a half passes through the file. All three
            // looping modes then stand at 22050.
            EXPECT_DOUBLE_EQ(document->PlayPosition, ExpectedPosition(mode, 250 * kBlockFrames));
        }
    }
}

TEST_F(PlaybackTest, AFileRateBelowTheDeviceRateStepsByTheirRatio) {
    auto document = OpenTone(100000);
    document->SetPlaying(true);
    // The 100 blocks of 48 frames are a tenth of a second at the device's rate, in which the
    // position moves 4800 * 0.91875 = 4410 frames of the file.
    const auto out = Render(100, 48, 48000);
    EXPECT_DOUBLE_EQ(document->PlayStep, 44100.0 / 48000.0);
    EXPECT_NEAR(document->PlayPosition, 4800 * 44100.0 / 48000.0, 1e-6);
    for (int64_t f = 3; f < 4800; ++f) {
        // Most output frames fall between two stored ones, for example output frame 100 at 91.875,
        // so the sound is compared within a tolerance.
        const double at = static_cast<double>(f) * 44100.0 / 48000.0;
        ASSERT_NEAR(out[2 * f], Tone(at, 0), 2e-4) << "frame " << f;
    }
}

TEST_F(PlaybackTest, AtNormalSpeedTheOutputIsTheStoredSamplesTimesTheGain) {
    auto document = OpenTone(20000);
    document->SetOutputAmp(0.5);
    document->SetPlayPosition(7000);
    document->SetPlaying(true);
    const auto out = Render(20);
    for (int64_t f = 0; f < 20 * kBlockFrames; ++f) {
        const auto at = static_cast<double>(7000 + f);
        // From a whole position with a step of one, every output frame falls on a stored sample,
        // so exact equality is asked for. The expected value follows the same two roundings: the
        // tone to float as it is stored, then the product with the gain to float.
        ASSERT_EQ(out[2 * f], static_cast<float>(0.5 * static_cast<float>(Tone(at, 0)))) << "frame " << f;
        ASSERT_EQ(out[2 * f + 1], static_cast<float>(0.5 * static_cast<float>(Tone(at, 1)))) << "frame " << f;
    }
}

TEST_F(PlaybackTest, AMonoFilePlaysOnBothChannels) {
    auto document = OpenFloats(Ramp(10000), 1, "mono.wav");
    document->SetPlaying(true);
    const auto out = Render(10);
    // Two silent channels would be equal too, so at least one value other than 0 has to turn up.
    bool sound = false;
    for (size_t i = 0; i < out.size(); i += 2) {
        ASSERT_EQ(out[i], out[i + 1]) << "value " << i;
        sound = sound || out[i] != 0;
    }
    EXPECT_TRUE(sound);
}

TEST_F(PlaybackTest, RewindRunsBackEightTimesAsFastToZeroAndFastForwardAhead) {
    auto document = OpenTone(100000);
    document->SetPlayPosition(50000);
    document->SetPlaying(true);
    document->SetFastForward(true);
    Render(1);
    EXPECT_DOUBLE_EQ(document->PlayPosition, 50000 + 8 * kBlockFrames);
    // Rewind takes over while fast forward is still on. One block back undoes the block forward:
    // 53528 - 3528 = 50000.
    document->SetRewind(true);
    Render(1);
    EXPECT_DOUBLE_EQ(document->PlayPosition, 50000);
    // 20 blocks would go back 70560 frames, more than the 50000 there are. The position stops at
    // 0, and reaching the start is no request to stop.
    Render(20);
    EXPECT_EQ(document->PlayPosition, 0);
    EXPECT_FALSE(document->EndOfPlayPending);
}

// The window stands ahead of a position that moves backwards, also at the file's end.
TEST_F(PlaybackTest, BackwardPlayReadsTheDiskOncePerWindow) {
    auto document = OpenTone(50000);
    document->SetPlayPosition(49990);
    document->SetPlaying(true);
    // Taken after playing has started, so that the read that fills the first window does not
    // count. The bound below comes to 35280 / 4032 = 8 in whole numbers, plus 2 for the partly
    // used windows at both ends.
    const int64_t before = document->PlayWindowReads;
    document->SetRewind(true);
    const auto out = Render(10);
    EXPECT_DOUBLE_EQ(document->PlayPosition, 49990 - 8 * 10 * kBlockFrames);
    // 35280 frames back through windows of 4096 frames that stand 64 ahead: a read per window.
    EXPECT_LE(document->PlayWindowReads - before, 8 * 10 * kBlockFrames / (4096 - 64) + 2);
    // Output frame 100 lies 100 * 8 = 800 frames before the starting point.
    EXPECT_NEAR(out[2 * 100], Tone(49990 - 800, 0), 2e-4);
}

TEST_F(PlaybackTest, ForwardPlayReadsTheDiskOncePerWindow) {
    auto document = OpenTone(200000);
    // This speed puts the position between frames. As a float it is not exactly 1.1, hence the
    // tolerance of one frame on the distance of about 145530 frames.
    gMasterSpeed = 1.1f;
    document->SetPlaying(true);
    const int64_t before = document->PlayWindowReads;
    Render(300);
    const double moved = document->PlayPosition;
    EXPECT_NEAR(moved, 300 * kBlockFrames * 1.1, 1);
    // For that distance the bound is 36 + 2 = 38 reads. A window read again for every block would
    // give about 300.
    EXPECT_LE(document->PlayWindowReads - before, static_cast<int64_t>(moved / (4096 - 64)) + 2);
}

TEST_F(PlaybackTest, StartingAtTheLastFrameStartsFromTheBeginning) {
    auto document = OpenTone(10000);
    // With 10000 frames the last one has index 9999, which leaves nothing to play. SetPlaying then
    // moves the position to 0 before it fills the window, so WindowStart is 0 as well.
    document->SetPlayPosition(9999);
    document->SetPlaying(true);
    EXPECT_EQ(document->PlayPosition, 0);
    EXPECT_EQ(document->PlayDirection, 1.0);
    EXPECT_TRUE(document->PlayBuffersReady);
    EXPECT_EQ(document->WindowStart, 0);
    document->SetPlaying(false);
    EXPECT_FALSE(document->PlayBuffersReady);
    EXPECT_TRUE(document->PlayWindow.empty());
}

TEST_F(PlaybackTest, APausedDocumentAddsNothingAndKeepsItsPlace) {
    auto document = OpenTone(10000);
    document->SetPlaying(true);
    Render(2);
    document->SetPaused(true);
    const auto out = Render(5);
    // The output size does not change with a pause: five blocks come back, filled with zeros.
    EXPECT_EQ(out, std::vector<float>(out.size(), 0.0f));
    EXPECT_EQ(document->PlayPosition, 2 * kBlockFrames);
    document->SetPaused(false);
    Render(1);
    EXPECT_EQ(document->PlayPosition, 3 * kBlockFrames);
}

// Each document's effect processes its own sound only: a silencing effect on one document leaves
// the other document's sound whole.
TEST_F(PlaybackTest, EveryDocumentRunsItsOwnEffectOnItsOwnSound) {
    auto tone = OpenTone(20000, "tone.wav");
    tone->SetPlaying(true);
    // The reference for the mix below. The position goes back to 0 afterwards so that the second
    // rendering starts at the same frame.
    const auto alone = Render(10);
    tone->SetPlaying(false);
    tone->SetPlayPosition(0);

    auto silent = OpenConstant(20000, 0.0f, "silent.wav");
    // The document's EffectLoader owns the effect; this pointer only reads its count and is valid
    // as long as the document keeps the effect.
    auto* silencer = new GainEffect(0.0f);
    silent->EffectLoader.reset(silencer);
    auto loud = OpenConstant(20000, 0.25f, "loud.wav");
    auto* halver = new GainEffect(0.5f);
    loud->EffectLoader.reset(halver);
    tone->SetPlaying(true);
    silent->SetPlaying(true);
    EXPECT_EQ(Render(10), alone);
    // Processed counts values, not frames: 10 blocks of 441 stereo frames are 8820.
    EXPECT_EQ(silencer->Processed, 10 * 2 * kBlockFrames);

    tone->SetPlaying(false);
    silent->SetPlaying(false);
    loud->SetPlaying(true);
    // 0.25 * 0.5 is exact in a float, so the block can be compared without a tolerance.
    EXPECT_EQ(Render(1), std::vector<float>(2 * kBlockFrames, 0.125f));
}

// Samples of the file that are not finite play as silence and never reach the effect, and
// nothing that an effect gives that is not finite reaches the driver.
TEST_F(PlaybackTest, WithAnEffectOnlyFiniteValuesReachTheEffectAndTheDriver) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    class CheckedEffect : public GainEffect {
    public:
        using GainEffect::GainEffect;
        // Counts before the base class changes the buffer, so NotFinite tells what the player
        // handed over and not what the effect made of it.
        bool ProcessBuffer(float* buffer, int32_t count) override {
            NotFinite += std::count_if(buffer, buffer + count, [](float v) { return !std::isfinite(v); });
            return GainEffect::ProcessBuffer(buffer, count);
        }
        int64_t NotFinite = 0;
    };
    struct Case {
        const char* name;
        bool badFile;
        float factor;
    };
    const Case cases[] = {{"NaN and infinities in the file", true, 0.5f},
                          {"an effect that gives NaN", false, kNaN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto play = [&](std::vector<float> samples, int64_t& notFinite) {
            auto document = OpenFloats(samples, 2);
            auto* effect = new CheckedEffect(c.factor);
            document->EffectLoader.reset(effect);
            document->SetPlaying(true);
            const auto out = Render(10);
            // Read before the lambda returns, because the effect goes away with the document.
            notFinite = effect->NotFinite;
            return out;
        };
        std::vector<float> samples(2 * 20000, 0.25f);
        std::vector<float> zeroed = samples;
        if (c.badFile) {
            // The indexes count values of both channels: 200 is frame 100 left, 601 frame 300
            // right and 1000 frame 500 left. They lie in the first two blocks, so the rendering
            // reaches them all.
            for (const size_t i : {size_t{200}, size_t{601}, size_t{1000}}) {
                samples[i] = i == 601 ? kInf : i == 1000 ? -kInf : kNaN;
                zeroed[i] = 0.0f;
            }
        }
        int64_t notFinite = 0;
        const auto out = play(samples, notFinite);
        // Checked before the second call of play, which overwrites notFinite.
        EXPECT_EQ(0, notFinite);
        ASSERT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
        if (c.badFile) {
            EXPECT_EQ(play(zeroed, notFinite), out) << "each such sample is silence, and only it";
        } else {
            // 0.25 times NaN is NaN for every value, so the whole output has to be silence.
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
        }
    }
}

} // namespace
