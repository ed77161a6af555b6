/*
 * Runs sample commands on small float documents and compares the samples they leave. Commands such
 * as Reverse and Invert take a range in frames whose end is left out, while the expected vectors
 * hold interleaved samples, so a stereo frame is two entries. The earlier tests use inputs whose
 * results can be worked out by hand. The last one runs a table of commands, pastes and conversions
 * twice, once with zeros at two places and once with an infinity and a NaN there, and requires the
 * same outcome plus one message.
 */
#include "document/sample_processor.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "document/edit_commands.h"
#include "float_document.h"

namespace {

using SampleProcessorTest = FloatDocumentTest;

TEST_F(SampleProcessorTest, NormalizeScalesThePeakToOneAndLeavesSilenceSilent) {
    // The peak is the largest magnitude, here the negative 0.25, so the gain is 4. A power of two
    // scales floats without rounding, which is why the vectors can be compared exactly.
    auto document = OpenFloats({0.1f, -0.25f, 0.125f, 0.0f});
    ASSERT_TRUE(TSampleProcessor(*document).Normalize(0, 4));
    EXPECT_EQ((std::vector<float>{0.4f, -1.0f, 0.5f, 0.0f}), Floats(*document));

    // 64 samples on two channels are 32 frames. The peak is 0 here, and a gain of 1 / 0 would turn
    // the zeros into NaN, so the command has to leave them and still succeed.
    auto silent = OpenFloats(std::vector<float>(64, 0.0f), 2, "s.wav");
    ASSERT_TRUE(TSampleProcessor(*silent).Normalize(0, 32));
    EXPECT_EQ(std::vector<float>(64, 0.0f), Floats(*silent));
}

TEST_F(SampleProcessorTest, StereoOperationsUseEachChannelsOwnValue) {
    auto document = OpenFloats({0.5f, 0.25f, -0.5f, 0.125f}, 2);
    // The two factors are for left and right: 0.5 halves the left samples 0.5 and -0.5, and 1.0
    // keeps the right ones.
    ASSERT_TRUE(TSampleProcessor(*document).ScaleAmplitude(0, 2, 0.5f, 1.0f));
    EXPECT_EQ((std::vector<float>{0.25f, 0.25f, -0.25f, 0.125f}), Floats(*document));
    // Both channels now peak at 0.25, so each is multiplied by 4; the right 0.125 becomes 0.5.
    ASSERT_TRUE(TSampleProcessor(*document).Normalize(0, 2));
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, -1.0f, 0.5f}), Floats(*document));
    // Frame 1 alone is in the range, so the first frame keeps its signs.
    ASSERT_TRUE(TSampleProcessor(*document).Invert(1, 2));
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f, -0.5f}), Floats(*document));
}

TEST_F(SampleProcessorTest, FadesRampLinearlyOverTheRange) {
    auto document = OpenFloats(std::vector<float>(100, 1.0f));
    // Frame i is multiplied by i / 100. The ramp would reach 1 at the end of the range, which lies
    // outside it, so the last frame gets 0.99.
    ASSERT_TRUE(TSampleProcessor(*document).FadeIn(0, 100));
    const auto in = Floats(*document);
    EXPECT_EQ(0.0f, in[0]);
    EXPECT_FLOAT_EQ(0.5f, in[50]);
    EXPECT_FLOAT_EQ(0.99f, in[99]);

    auto half = OpenFloats(std::vector<float>(10, 1.0f), 1, "h.wav");
    // The factor runs from 1.0 to 0.5 over ten frames, so frame 9 gets 1 - 0.5 * 9 / 10 = 0.55 and
    // not the end value itself.
    ASSERT_TRUE(TSampleProcessor(*half).FadeRange(0, 10, {1.0f, 0.5f, 1.0f, 0.5f}));
    EXPECT_FLOAT_EQ(0.55f, Floats(*half)[9]);
}

TEST_F(SampleProcessorTest, ReverseMirrorsTheRangeAndTwiceRestoresIt) {
    std::vector<float> samples(20);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(i);
    }
    auto document = OpenFloats(samples);
    // Frames 10 to 13 change places. The slice compared below also takes in frames 9 and 14, which
    // must stay where they are.
    ASSERT_TRUE(TSampleProcessor(*document).Reverse(10, 14));
    const auto reversed = Floats(*document);
    EXPECT_EQ((std::vector<float>{9, 13, 12, 11, 10, 14}),
              std::vector<float>(reversed.begin() + 9, reversed.begin() + 15));
    ASSERT_TRUE(TSampleProcessor(*document).Reverse(10, 14));
    EXPECT_EQ(samples, Floats(*document));
}

TEST_F(SampleProcessorTest, ReverseOfALongOddStereoRangeSpansSeveralBlocks) {
    // With an odd number of frames the middle one, 10000, is its own mirror image. Frame f
    // receives frame 20000 - f.
    const auto samples = Ramp(20001, 2);
    auto document = OpenFloats(samples, 2);
    ASSERT_TRUE(TSampleProcessor(*document).Reverse(0, 20001));
    const auto reversed = Floats(*document);
    // Besides the two ends and the middle, 8191 and 8192 are checked because they lie on either
    // side of a multiple of 8192, where an error in joining blocks could show.
    for (int64_t f : {int64_t{0}, int64_t{8191}, int64_t{8192}, int64_t{10000}, int64_t{20000}}) {
        // Left is compared with left and right with right: the frames are mirrored, but the
        // channels inside a frame keep their order.
        EXPECT_EQ(samples[static_cast<size_t>((20000 - f) * 2)], reversed[static_cast<size_t>(f * 2)]) << f;
        EXPECT_EQ(samples[static_cast<size_t>((20000 - f) * 2 + 1)], reversed[static_cast<size_t>(f * 2 + 1)])
            << f;
    }
}

TEST_F(SampleProcessorTest, QuantizeRoundsToTiesToEvenMultiplesAndAStepOfZeroChangesNothing) {
    auto document = OpenFloats({0.3f, 0.375f, -0.3f, 0.625f});
    // 0.375 / 0.25 = 1.5 and 0.625 / 0.25 = 2.5 are both ties and both go to the even 2, giving
    // 0.5. Rounding halves away from zero would give 0.75 for the second. These values are exact
    // in binary, so the ties are real ones.
    ASSERT_TRUE(TSampleProcessor(*document).Quantize(0, 4, 0.25f, 0.25f));
    EXPECT_EQ((std::vector<float>{0.25f, 0.5f, -0.25f, 0.5f}), Floats(*document));
    auto stepZero = OpenFloats({0.3f, -0.7f}, 2, "z.wav");
    // A step of 0 cannot be divided by, so it stands for no rounding, and the call still returns
    // true.
    ASSERT_TRUE(TSampleProcessor(*stepZero).Quantize(0, 1, 0.0f, 0.0f));
    EXPECT_EQ((std::vector<float>{0.3f, -0.7f}), Floats(*stepZero));
}

TEST_F(SampleProcessorTest, AdjustDCAndStereoNormalizePartialRemoveEachChannelsMean) {
    auto document = OpenFloats({0.5f, 0.0f, 0.7f, 0.25f}, 2);
    // The left mean is (0.5 + 0.7) / 2 = 0.6 and the right one 0.125; subtracting them gives the
    // expected values. The tolerance is needed because 0.7 and 0.6 have no exact float form.
    ASSERT_TRUE(TSampleProcessor(*document).NormalizePartial(0, 2, 5));
    const auto samples = Floats(*document);
    const std::vector<float> expected{-0.1f, -0.125f, 0.1f, 0.125f};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(expected[i], samples[i], 1e-6) << i;
    }
}

TEST_F(SampleProcessorTest, MonoNormalizePartialLevelsToTheMovingAverage) {
    // 1 ms at 44100 Hz is a window of 44 samples; a constant 0.25 reaches a mean of 0.25.
    auto document = OpenFloats(std::vector<float>(200, 0.25f));
    // The gain is 0.5 divided by the average over the window, which starts out filled with 0.5.
    // After the first sample it holds one 0.25 and 43 times 0.5, an average of about 0.494, so
    // that sample becomes about 0.253. By sample 199 the window holds nothing but 0.25 and the
    // gain is 2.
    ASSERT_TRUE(TSampleProcessor(*document).NormalizePartial(0, 200, 1));
    const auto samples = Floats(*document);
    EXPECT_FLOAT_EQ(0.25f * 0.5f / ((0.25f + 43 * 0.5f) / 44), samples[0]);
    EXPECT_FLOAT_EQ(0.5f, samples[199]);
}

TEST_F(SampleProcessorTest, AddNoiseStaysWithinItsAmount) {
    auto document = OpenFloats(std::vector<float>(1000, 0.5f));
    // The amount bounds the change in either direction, so the samples stay between 0.4 and 0.6.
    ASSERT_TRUE(TSampleProcessor(*document).AddNoise(0, 1000, 0.1f, 0.1f));
    const auto samples = Floats(*document);
    for (float x : samples) {
        ASSERT_LE(std::fabs(x - 0.5f), 0.1f);
    }
    // Neighbours started out equal; a difference shows that the noise is not one offset added to
    // the whole range.
    EXPECT_NE(samples[0], samples[1]);
}

TEST_F(SampleProcessorTest, TrimSilenceRemovesExactlyTheLeadingAndTrailingZeroFrames) {
    // 1000 silent frames lead, 10000 sound and 500 silent ones trail. A frame counts as silent
    // when both channels are 0, so the silent left channel must not cause sounding frames to be
    // cut.
    std::vector<float> samples(2 * 11500, 0.0f);
    for (size_t f = 1000; f < 11000; ++f) {
        samples[2 * f + 1] = 0.5f; // only the right channel sounds
    }
    auto document = OpenFloats(samples, 2);
    ASSERT_TRUE(TSampleProcessor(*document).TrimSilence(nullptr));
    EXPECT_EQ(10000, document->LengthInFrames());
    // Index 1 is the right sample of the first frame and back() that of the last, so both cuts
    // fall exactly at the edge of the sound.
    EXPECT_EQ(0.5f, Floats(*document)[1]);
    EXPECT_EQ(0.5f, Floats(*document).back());

    auto silent = OpenFloats(std::vector<float>(300, 0.0f), 1, "s.wav");
    // With nothing but silence the whole document is cut to length 0, which is a success and not
    // an error.
    ASSERT_TRUE(TSampleProcessor(*silent).TrimSilence(nullptr));
    EXPECT_EQ(0, silent->LengthInFrames());
}

TEST_F(SampleProcessorTest, ZeroCrossingSearchFollowsTheLeftChannelOnly) {
    // Left: 0.5, 0.4, 0.3, -0.2, 0.1; right is negative throughout.
    auto document = OpenFloats({0.5f, -1, 0.4f, -1, 0.3f, -1, -0.2f, -1, 0.1f, -1}, 2);
    TSampleProcessor processor(*document);
    // Going forward from 0.5, the first left sample of the other sign is -0.2 at frame 3. Going
    // back from there it is 0.3 at frame 2.
    EXPECT_EQ(3, processor.FindZeroCrossing(0, true));
    EXPECT_EQ(2, processor.FindZeroCrossing(3, false));
    EXPECT_EQ(4, processor.FindZeroCrossing(3, true));
    // Without a crossing the search ends at the edge of the document: frame 0 going back, the last
    // frame going forward.
    EXPECT_EQ(0, processor.FindZeroCrossing(2, false));
    EXPECT_EQ(4, processor.FindZeroCrossing(4, true));
    // A start beyond the end searches back from the last frame instead.
    EXPECT_EQ(3, processor.FindZeroCrossing(99, true));

    auto zero = OpenFloats({0.5f, 0.25f, 0.0f, 0.5f}, 1, "z.wav");
    // A sample of exactly 0 counts as a crossing, even though the signal stays positive on both
    // sides of it.
    EXPECT_EQ(2, TSampleProcessor(*zero).FindZeroCrossing(0, true));
}

TEST_F(SampleProcessorTest, XFadeLoopBlendsTowardsTheFramesBeforeTheLoopStart) {
    // Frames 0 to 40 are 1 and the rest 0, so the fade region starts as zeros and each result
    // there is simply the weight given to the earlier frames.
    std::vector<float> samples(100, 0.0f);
    for (size_t i = 0; i <= 40; ++i) {
        samples[i] = 1.0f;
    }
    auto document = OpenFloats(samples);
    // Loop 40..60: L = 20, the fade region 41..60 takes on the frames 21..40.
    ASSERT_TRUE(TSampleProcessor(*document).XFadeLoop(40, 60, 0));
    auto result = Floats(*document);
    EXPECT_FLOAT_EQ(0.0f, result[41]);
    EXPECT_FLOAT_EQ(10.0f / 20, result[51]);
    EXPECT_FLOAT_EQ(19.0f / 20, result[60]);
    // The ten frames after the loop start follow the loop end.
    EXPECT_FLOAT_EQ(1.0f / 20, result[62]);
    // Frame 70 repeats frame 50, whose weight is 9/20. Frame 71 is past the ten copied frames and
    // keeps its 0.
    EXPECT_FLOAT_EQ(9.0f / 20, result[70]);
    EXPECT_EQ(0.0f, result[71]);

    auto smooth = OpenFloats(samples, 1, "s.wav");
    ASSERT_TRUE(TSampleProcessor(*smooth).XFadeLoop(40, 60, 2));
    // The last argument bends the ramp: 0 leaves the weight linear, 2 raises it to the fourth
    // power, here 0.5 to 0.0625.
    EXPECT_FLOAT_EQ(std::pow(10.0f / 20, 4.0f), Floats(*smooth)[51]);
}

TEST_F(SampleProcessorTest, NormalizeXWaveFileNormalizesTheFileInPlace) {
    const std::vector<float> samples{0.125f, -0.25f};
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), samples.data(), 8);
    const std::string name = WriteWav("take.wav", Format(1, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), bytes);
    // The function takes a name and no document, so the result is read by opening the file again.
    // For a missing file it leaves a message in infos.
    NormalizeXWaveFile(name);
    auto document = Open(name);
    EXPECT_EQ((std::vector<float>{0.5f, -1.0f}), Floats(*document));
    NormalizeXWaveFile(dir + "missing.wav");
    EXPECT_EQ("DEBUG:  File not found in procedure NormalizeXWaveFile()", infos.back());
}

// A float file may hold samples that are not finite. Every command reads one as silence: all it
// writes is what it writes over the same file with 0 there (so nothing spreads to another sample
// and the rest is processed as it would be, and an integer format gets 0 for it), a sample it only
// reads stays as it was, and the user is told once.
TEST_F(SampleProcessorTest, ASampleThatIsNotFiniteIsTakenAsSilenceByEveryCommand) {
    constexpr int64_t kFrames = 20000;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The full wording is compared, so a wrong count, a wrong scope (selection or file) or a
    // plural for a single sample fails the case.
    const std::string selection2 =
        "2 samples of the selection were not numbers (NaN or infinite). The command took them as silence.";
    const std::string file2 =
        "2 samples of the file were not numbers (NaN or infinite). The command took them as silence.";
    const std::string file1 =
        "1 sample of the file was not a number (NaN or infinite). The command took it as silence.";
    const std::string paste2 =
        "2 samples were not numbers (NaN or infinite). The paste took them as silence.";
    const std::string paste4 =
        "4 samples were not numbers (NaN or infinite). The paste took them as silence.";
    // The result of the command over the samples: true or false, or the frame it found.
    using TCommand = std::function<int64_t(TWaveFileObject&, const std::vector<float>& samples)>;
    // The document a command runs on; by default the samples in a float file.
    using TOpen = std::function<std::unique_ptr<TWaveFileObject>(const std::vector<float>&, int channels)>;
    // One row of the table. The defaults fit a stereo float document whose two bad samples are
    // both replaced; a row names just the fields that differ.
    struct Case {
        const char* name;
        TCommand command;
        std::string told;
        int channels = 2;
        TOpen open = nullptr;
        // The samples the command only reads, which stay as they were.
        bool infKept = false;
        bool nanKept = false;
        // The frames before quietBefore and from quietFrom on are 0.
        int64_t quietBefore = 0;
        int64_t quietFrom = kFrames;
        // The command draws random numbers: only its output's being finite is compared.
        bool random = false;
    };
    // Both bad samples, at frames 2500 and 12000, lie within 1000 to 19000, while frames outside
    // the range show whether anything spreads.
    const auto range = [](bool (TSampleProcessor::*op)(int64_t, int64_t)) -> TCommand {
        return [op](TWaveFileObject& d, const auto&) { return (TSampleProcessor(d).*op)(1000, 19000); };
    };
    const auto with = [](std::function<int64_t(TSampleProcessor&)> op) -> TCommand {
        return [op](TWaveFileObject& d, const auto&) {
            TSampleProcessor processor(d);
            return op(processor);
        };
    };
    // The samples pasted from a float file of the given rate.
    const auto paste = [this](TPasteMode mode, bool normalize = false, int rate = 44100) -> TCommand {
        // The clip is written from the same samples as a float document, so a mix meets each bad
        // sample twice, once on either side, and reports 4. Over an integer document just the clip
        // has them, and it reports 2.
        return [this, mode, normalize, rate](TWaveFileObject& d, const std::vector<float>& samples) {
            return d.PasteFile(WriteFloats("clip.wav", samples, d.Channels(), rate), {1000, mode, normalize});
        };
    };
    const auto convert = [](int channels, int bits, int tag = WAVE_FORMAT_PCM) -> TCommand {
        return [=](TWaveFileObject& d, const auto&) {
            return d.ConvertFormat(Format(channels, 44100, bits, tag));
        };
    };
    // A document of integers that holds no sample of the case.
    const auto integers = [this](int bits) -> TOpen {
        // The samples passed in serve for their count alone, so both runs start from identical
        // documents and the bad samples can come in through the pasted clip alone.
        return [this, bits](const std::vector<float>& samples, int channels) {
            const auto pcm = Pcm16(static_cast<int64_t>(samples.size()) / channels, channels);
            std::vector<uint8_t> bytes(pcm.size() / 2 * static_cast<size_t>(bits / 8));
            for (size_t i = 0; i < pcm.size() / 2; ++i) {
                // The 16-bit sample in the top bytes.
                std::memcpy(&bytes[(i + 1) * size_t(bits / 8) - 2], &pcm[2 * i], 2);
            }
            return Open(WriteWav("i.wav", Format(channels, 44100, bits), bytes));
        };
    };
    const Case cases[] = {
        {"Normalize", range(&TSampleProcessor::Normalize), selection2},
        {"Adjust DC", range(&TSampleProcessor::AdjustDC), selection2},
        {.name = "Normalize by a moving average",
         .command = with([](auto& p) { return p.NormalizePartial(1000, 19000, 10); }),
         .told = selection2,
         .channels = 1},
        {"Fade In", range(&TSampleProcessor::FadeIn), selection2},
        {"Fade Out", range(&TSampleProcessor::FadeOut), selection2},
        {"Fade", with([](auto& p) {
             return p.FadeRange(1000, 19000, {1.0f, 0.5f, 0.25f, 1.0f});
         }),
         selection2},
        {"Scale", with([](auto& p) { return p.ScaleAmplitude(1000, 19000, 0.5f, 2.0f); }), selection2},
        {"Quantize", with([](auto& p) { return p.Quantize(1000, 19000, 0.01f, 0.02f); }), selection2},
        {"Invert", range(&TSampleProcessor::Invert), selection2},
        {"Reverse", range(&TSampleProcessor::Reverse), selection2},
        {.name = "Add Noise",
         .command = with([](auto& p) { return p.AddNoise(1000, 19000, 0.1f, 0.1f); }),
         .told = selection2,
         .random = true},
        // The fade region 7001..12500 takes on 1501..7000, where the infinity is only read.
        {.name = "XFade Loop",
         .command = with([](auto& p) { return p.XFadeLoop(7000, 12500, 1); }),
         .told = selection2,
         .infKept = true},
        {.name = "Trim Silence",
         .command = with([](auto& p) { return p.TrimSilence(nullptr); }),
         .told = file2,
         .quietBefore = 3000,
         .quietFrom = 11000},
        // The left channel is positive throughout: the infinity, read as 0, is the crossing.
        {.name = "Zero crossing forward",
         .command = with([](auto& p) { return p.FindZeroCrossing(1000, true); }),
         .told = file1,
         .infKept = true,
         .nanKept = true},
        {.name = "Zero crossing backward",
         .command = with([](auto& p) { return p.FindZeroCrossing(5000, false); }),
         .told = file1,
         .infKept = true,
         .nanKept = true},
        {"Mix paste", paste(pmMix), paste4},
        {"Mix paste normalised", paste(pmMix, true), paste4},
        {.name = "Paste over 32-bit integers",
         .command = paste(pmReplace),
         .told = paste2,
         .open = integers(32)},
        {.name = "Mix paste into 32-bit integers",
         .command = paste(pmMix),
         .told = paste2,
         .open = integers(32)},
        {.name = "Paste into 16-bit integers",
         .command = paste(pmInsert),
         .told = paste2,
         .open = integers(16)},
        {.name = "Paste into 24-bit integers at another rate",
         .command = paste(pmInsert, false, 22050),
         .told = paste2,
         .open = integers(24)},
        {.name = "Paste of floats at another rate",
         .command = paste(pmReplace, false, 32000),
         .told = paste2},
        {"Speed",
         [](TWaveFileObject& d, const auto&) { return TEditCommands(d).SpeedChange(1000, 19000, 0.7, true); },
         selection2},
        {"Conversion to 32-bit integers", convert(2, 32), file2},
        {"Conversion to mono", convert(1, 32, WAVE_FORMAT_IEEE_FLOAT), file2},
        {"Conversion to 16-bit mono", convert(1, 16), file2},
        {"16-bit work copy", [](TWaveFileObject& d, const auto&) { return d.ChangeWorkBits(16); }, file2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto channels = static_cast<size_t>(c.channels);
        std::vector<float> zeroed = Ramp(kFrames, c.channels);
        // For the trim both bad samples lie in the silent ends, at frames 2500 and 12000 with
        // sound from 3000 to 11000. Taking either one for sound would stop the cut too early.
        std::fill(zeroed.begin(), zeroed.begin() + c.quietBefore * c.channels, 0.0f);
        std::fill(zeroed.begin() + c.quietFrom * c.channels, zeroed.end(), 0.0f);
        // The infinity on the left channel, the NaN on the last.
        const size_t infAt = 2500 * channels;
        // In stereo this is sample 24001, the right one of frame 12000; in mono it is sample
        // 12000.
        const size_t nanAt = 12000 * channels + channels - 1;
        // The zeros go into the reference first, so that the two inputs differ in these two
        // samples and nowhere else.
        zeroed[infAt] = zeroed[nanAt] = 0.0f;
        std::vector<float> samples = zeroed;
        samples[infAt] = kInf;
        samples[nanAt] = kNaN;
        struct TRun {
            std::vector<uint8_t> bytes;
            size_t sampleBytes;
            int64_t result;
            std::vector<std::string> told;
        };
        const auto run = [&](const std::vector<float>& input) {
            auto document = c.open ? c.open(input, c.channels) : OpenFloats(input, c.channels);
            // Cleared after opening, so that what is compared is what the command itself told.
            infos.clear();
            const int64_t result = c.command(*document, input);
            // The sample size is read after the command, since a conversion changes the work
            // format.
            return TRun{WorkBytes(*document), size_t(document->Info->WorkFormat.wBitsPerSample / 8), result,
                        infos};
        };
        const TRun clean = run(zeroed);
        ASSERT_EQ(std::vector<std::string>{}, clean.told);
        const TRun got = run(samples);
        EXPECT_EQ(clean.result, got.result);
        // The first sample that is not as it should be, or -1.
        const auto firstWrong = [&]() -> int64_t {
            // The index found counts samples, not frames: in stereo 24001 means the right channel
            // of frame 12000.
            const size_t size = got.sampleBytes;
            for (size_t i = 0; i < got.bytes.size() / size; ++i) {
                const uint8_t* sample = got.bytes.data() + i * size;
                // The commands that keep a sample or draw random numbers leave floats.
                const auto asFloat = [&] {
                    float value;
                    std::memcpy(&value, sample, 4);
                    return value;
                };
                // A kept sample is compared by its bytes, because a NaN is unequal even to itself.
                const bool right = (c.infKept && i == infAt) || (c.nanKept && i == nanAt)
                                       ? std::memcmp(&samples[i], sample, 4) == 0
                                   : c.random ? std::isfinite(asFloat())
                                              : std::memcmp(clean.bytes.data() + i * size, sample, size) == 0;
                if (!right) {
                    return static_cast<int64_t>(i);
                }
            }
            return -1;
        };
        EXPECT_EQ(clean.bytes.size(), got.bytes.size());
        // The search indexes the reference by the length of the other result, so it runs only when
        // both have the same size.
        EXPECT_EQ(-1, clean.bytes.size() == got.bytes.size() ? firstWrong() : -1);
        EXPECT_EQ(std::vector<std::string>{c.told}, got.told);
        EXPECT_TRUE(errors.empty());
    }
}

} // namespace
