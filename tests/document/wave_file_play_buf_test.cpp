/*
 * Checks TWaveFilePlayBuf, which reads a document at a fractional position and step and gives
 * interleaved stereo floats for playback. A slow tone with a known formula is stored in a
 * document, so a value between two frames can be compared with the exact one. ReadBlock takes its
 * samples from a window of the document and advances Position by Step per output frame. The tests
 * also count window reads, since reading once per output frame would give the same sound at a much
 * higher cost.
 */
#include <cmath>
#include <numbers>

#include "document/wave_file_play_buf.h"
#include "float_document.h"

namespace {

constexpr int64_t kFrames = 50000;
// Cycles per frame of the test tone: slow enough that the spline follows it closely.
constexpr double kCycles = 0.01;

// The channels differ in level and phase, so swapped or mixed channels show up. One cycle takes
// 100 frames.
double Tone(double frame, int channel) {
    const double phase = 2 * std::numbers::pi * kCycles * frame;
    return channel == 0 ? 0.5 * std::sin(phase) : 0.25 * std::cos(phase);
}

class PlayBufTest : public FloatDocumentTest {
protected:
    std::unique_ptr<TWaveFileObject> OpenTone() {
        std::vector<float> samples(2 * kFrames);
        for (int64_t f = 0; f < kFrames; ++f) {
            samples[2 * f] = static_cast<float>(Tone(static_cast<double>(f), 0));
            samples[2 * f + 1] = static_cast<float>(Tone(static_cast<double>(f), 1));
        }
        return OpenFloats(samples, 2, "tone.wav");
    }
};

class PlayBufSpeeds : public PlayBufTest, public ::testing::WithParamInterface<double> {};

TEST_P(PlayBufSpeeds, ReadsTheToneAtItsPositionsInLargeWindowReads) {
    const double speed = GetParam();
    auto document = OpenTone();
    ASSERT_TRUE(document);
    TWaveFilePlayBuf reader(*document);
    reader.Speed = speed;
    // Called after Speed is set, because Step comes out of both: at the file's own rate of 44100
    // it equals the speed.
    reader.SetSampleRate(44100);
    ASSERT_EQ(reader.Step, speed);

    // 20480 output frames. Even at double speed they end at position 40960, short of the 50000 in
    // the document, so the reader is not at its end.
    constexpr int64_t kOut = 80 * 256;
    constexpr int64_t kBlock = 256;
    std::vector<float> out(2 * kOut);
    for (int64_t done = 0; done < kOut; done += kBlock) {
        // The second argument counts floats, not frames, hence twice the block.
        reader.ReadBlock(out.data() + 2 * done, 2 * kBlock);
    }
    EXPECT_DOUBLE_EQ(reader.Position, kOut * speed);
    // The first frames are interpolated with silence before the document's start.
    for (int64_t f = static_cast<int64_t>(3 / speed); f < kOut; ++f) {
        const double at = static_cast<double>(f) * speed;
        ASSERT_NEAR(out[2 * f], Tone(at, 0), 2e-4) << "frame " << f;
        ASSERT_NEAR(out[2 * f + 1], Tone(at, 1), 2e-4) << "frame " << f;
        if (at == std::floor(at)) {
            // At whole frames the spline gives the stored sample itself.
            ASSERT_EQ(out[2 * f], static_cast<float>(Tone(at, 0))) << "frame " << f;
        }
    }
    // One read per window of 1024 frames (less the 8 it stands back), never one per output frame.
    EXPECT_LE(reader.WindowReads, static_cast<int64_t>(kOut * speed / (1024 - 8)) + 2);
    EXPECT_FALSE(reader.AtEnd());
}

// These speeds are exact in binary, so the positions carry no rounding error and the test for
// whole frames can compare exactly.
INSTANTIATE_TEST_SUITE_P(HalfNormalDouble, PlayBufSpeeds, ::testing::Values(0.5, 1.0, 2.0));

TEST_F(PlayBufTest, StepsByFileRateOverTargetRateAndGainScales) {
    auto document = OpenTone();
    TWaveFilePlayBuf reader(*document);
    reader.SetSampleRate(48000);
    // 44100 / 48000 = 0.91875, so 100 output frames move the position by 91.875.
    EXPECT_DOUBLE_EQ(reader.Step, 44100.0 / 48000.0);
    reader.Gain = 0.5f;
    reader.SetPosition(1000);
    std::vector<float> out(2 * 100);
    reader.ReadBlock(out.data(), out.size());
    EXPECT_NEAR(reader.Position, 1000 + 100 * 44100.0 / 48000.0, 1e-9);
    EXPECT_NEAR(out[0], 0.5 * Tone(1000, 0), 1e-6);
    // Frame 1000 is ten full cycles in, where the left tone passes through zero. The gain shows on
    // the right: 0.5 * 0.25 = 0.125.
    EXPECT_NEAR(out[1], 0.5 * Tone(1000, 1), 1e-6);
}

TEST_F(PlayBufTest, MonoPlaysWithEqualChannels) {
    auto document = OpenFloats(Ramp(5000), 1, "mono.wav");
    TWaveFilePlayBuf reader(*document);
    reader.SetSampleRate(32000);
    std::vector<float> out(2 * 3000);
    reader.ReadBlock(out.data(), out.size());
    // Equal channels alone would also be found in pure silence, so at least one value has to
    // differ from zero.
    bool sound = false;
    for (size_t i = 0; i < out.size(); i += 2) {
        ASSERT_EQ(out[i], out[i + 1]) << "value " << i;
        sound = sound || out[i] != 0;
    }
    EXPECT_TRUE(sound);
}

TEST_F(PlayBufTest, BackwardReadsNearTheEndKeepTheirWindow) {
    auto document = OpenTone();
    TWaveFilePlayBuf reader(*document);
    reader.SetSampleRate(44100);
    // Set after SetSampleRate, which works out Step itself and would overwrite the negative value.
    reader.Step = -1.0;
    reader.SetPosition(kFrames - 10);
    std::vector<float> out(2 * 900);
    reader.ReadBlock(out.data(), out.size());
    // The read goes from frame 49990 down to 49091. A window of 1024 frames that ends with the
    // document starts at 48976 and covers it all, whereas one starting just before the position
    // would be left behind after a few frames.
    EXPECT_EQ(reader.WindowReads, 1);
    EXPECT_EQ(reader.WindowEnd, kFrames);
    EXPECT_NEAR(out[2 * 899], Tone(kFrames - 10 - 899, 0), 2e-4);
}

TEST_F(PlayBufTest, PastTheEndReadsSilenceAndReportsTheEnd) {
    auto document = OpenTone();
    TWaveFilePlayBuf reader(*document);
    reader.SetSampleRate(44100);
    reader.SetPosition(kFrames + 5);
    EXPECT_TRUE(reader.AtEnd());
    // Filled with 1.0 so that the zeros below must come from ReadBlock.
    std::vector<float> out(2 * 64, 1.0f);
    reader.ReadBlock(out.data(), out.size());
    for (const float v : out) {
        ASSERT_EQ(v, 0.0f);
    }
}

TEST_F(PlayBufTest, FreedBuffersAreMadeAgainOnTheNextRead) {
    auto document = OpenTone();
    TWaveFilePlayBuf reader(*document);
    reader.SetSampleRate(44100);
    reader.SetPosition(300);
    // The buffers may be released between two blocks: ReadBlock has to notice the empty window and
    // fill it again.
    reader.FreeBuffers();
    EXPECT_TRUE(reader.Window.empty());
    std::vector<float> out(2);
    reader.ReadBlock(out.data(), out.size());
    EXPECT_NEAR(out[0], Tone(300, 0), 1e-6);
}

} // namespace
