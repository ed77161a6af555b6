/*
 * Runs ConvertWaveFile on small files in the scratch folder and compares the bytes of the
 * destination with values worked out from the input. The byte range passed with each call covers
 * the samples alone: WAVE files start it at 44 and pass false for both flags, headerless files
 * start it at 0 and pass true for both. Besides the samples, the tests watch what a conversion
 * leaves behind, by counting the files in gAudioTempDir and by placing an older file at the
 * destination that a failed call must not touch.
 */
#include "audiofile/wave_convert.h"
#include "audiofile/wave_file_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "base/folders.h"
#include "base/progress.h"
#include "support/test_env.h"
#include "wav_builder.h"

namespace fs = std::filesystem;

namespace {

// The error_code overload yields the end iterator for a folder that cannot be opened, so such a
// folder counts as empty.
size_t FilesIn(const std::string& folder) {
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it)
        ++n;
    return n;
}

} // namespace

// Sample type, channel count and rate all differ between the two formats, so that no pass can be
// left out.
TEST(ConvertWaveFile, ThreePassesLeaveOnlyTheDestination) {
    const std::string src = Scratch("src.wav"), dst = Scratch("dst.wav");
    std::vector<uint8_t> samples(2 * 22050);
    // A sawtooth with a period of 200 frames, from -10000 up to 9900.
    for (size_t i = 0; i < 22050; ++i)
        PutLE16(&samples[2 * i], uint16_t(int16_t((int(i) % 200 - 100) * 100)));
    WavBuilder().Fmt(1, 1, 22050, 16).Data(samples).Save(src);
    size_t peakTempFiles = 0;
    // Intermediate files are gone once the call returns, so they are counted from the progress
    // callback while the passes run. SetProgressHandler returns the handler it replaces, which is
    // put back afterwards.
    const auto previous = SetProgressHandler(
        {nullptr,
         [&](int, const std::string&) { peakTempFiles = std::max(peakTempFiles, FilesIn(gAudioTempDir)); },
         nullptr, nullptr});
    ASSERT_TRUE(ConvertWaveFile(src, dst, 44, 44 + int64_t(samples.size()), WaveFmt(1, 1, 22050, 16),
                                WaveFmt(3, 2, 44100, 32), false, false));
    SetProgressHandler(previous);
    const auto out = ReadFileBytes(dst);
    // In this layout the data size stands at byte 40 and the RIFF size at byte 4. The RIFF size is
    // 36 larger, for the part of the header that follows it.
    const uint32_t dataSize = GetLE32(&out[40]);
    EXPECT_EQ(out.size(), 44u + dataSize);
    EXPECT_EQ(GetLE32(&out[4]), dataSize + 36);
    // A frame is two channels of 4 bytes. Doubling the rate turns 22050 frames into 44100, give or
    // take two at the ends.
    EXPECT_NEAR(double(dataSize) / 8, 44100, 2); // frames x 8
    // Bytes 20, 22 and 24 hold the format tag, the channel count and the sample rate.
    EXPECT_EQ(GetLE16(&out[20]), 3);
    EXPECT_EQ(GetLE16(&out[22]), 2);
    EXPECT_EQ(GetLE32(&out[24]), 44100u);
    EXPECT_EQ(FilesIn(gAudioTempDir), 0u);
    EXPECT_GE(peakTempFiles, 1u);
    EXPECT_LE(peakTempFiles, 2u);                              // one intermediate and the pass being written
    EXPECT_EQ(ReadFileBytes(src).size(), 44 + samples.size()); // the source stays
    // Both channels carry the mono signal at the new rate.
    float l, r;
    // At twice the rate, output frame 1000 falls on source frame 500, where the sawtooth is at
    // (100 - 100) * 100 = 0.
    std::memcpy(&l, &out[44 + 8 * 1000], 4);
    std::memcpy(&r, &out[44 + 8 * 1000 + 4], 4);
    EXPECT_EQ(l, r);
    EXPECT_NEAR(l, (500 % 200 - 100) * 100 / 32768.0, 1e-6);
}

// Both formats have 32 bits, so only the tag tells them apart; a check of the bit size alone would
// take this for a plain copy.
TEST(ConvertWaveFile, IntegerToFloatRunsTheBitsPass) {
    const std::string src = Scratch("i32.raw"), dst = Scratch("f32.raw");
    std::vector<uint8_t> samples(16);
    // 0x40000000 is 2^30, which over a full scale of 2^31 gives 0.5. 0xC0000000 is the same amount
    // below zero.
    PutLE32(&samples[0], 0x40000000);
    PutLE32(&samples[4], 0xC0000000);
    { std::ofstream(src, std::ios::binary).write(reinterpret_cast<char*>(samples.data()), 16); }
    ASSERT_TRUE(
        ConvertWaveFile(src, dst, 0, 16, WaveFmt(1, 2, 8000, 32), WaveFmt(3, 2, 8000, 32), true, true));
    const auto out = ReadFileBytes(dst);
    ASSERT_EQ(out.size(), 16u);
    float f[4];
    std::memcpy(f, out.data(), 16);
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_EQ(f[1], -0.5f);
}

TEST(ConvertWaveFile, EqualFormatsCopyTheSource) {
    const std::string src = Scratch("same.wav"), dst = Scratch("copy.wav");
    WavBuilder().Fmt(1, 2, 8000, 16).Data(std::vector<uint8_t>(40, 7)).Save(src);
    // The range ends at 84, which is 44 bytes of header and 40 of samples. The source has to exist
    // afterwards: it is copied, not moved to the destination.
    ASSERT_TRUE(
        ConvertWaveFile(src, dst, 44, 84, WaveFmt(1, 2, 8000, 16), WaveFmt(1, 2, 8000, 16), false, false));
    EXPECT_TRUE(fs::exists(src));
    EXPECT_EQ(ReadFileBytes(dst), ReadFileBytes(src));
}

// Failure comes in two ways, and the caller has to handle both: a source that cannot be opened
// raises EFOpenError, while a format that cannot be converted returns false.
TEST(ConvertWaveFile, FailureLeavesNoDestinationAndKeepsAnExistingOne) {
    const std::string dst = Scratch("keep.wav");
    std::ofstream(dst) << "old";
    EXPECT_THROW(ConvertWaveFile(Scratch("missing.wav"), dst, 0, 100, WaveFmt(1, 1, 8000, 16),
                                 WaveFmt(1, 2, 8000, 16), false, false),
                 EFOpenError);
    EXPECT_EQ(ReadFileBytes(dst), Text("old"));
    const std::string src = Scratch("f64.raw");
    std::ofstream(src) << "12345678";
    // The eight characters make up one whole 64-bit sample, so it is the format that is refused
    // and not the length.
    EXPECT_FALSE(
        ConvertWaveFile(src, dst, 0, 8, WaveFmt(3, 1, 8000, 64), WaveFmt(1, 1, 8000, 16), true, true));
    EXPECT_EQ(ReadFileBytes(dst), Text("old"));
    EXPECT_EQ(FilesIn(gAudioTempDir), 0u);
}

TEST(ConvertWaveFile, RawWorkCopyChangesBitSize) {
    const std::string src = Scratch("work.raw"), dst = Scratch("work16.raw");
    std::vector<uint8_t> floats(4 * 1000);
    for (size_t i = 0; i < 1000; ++i) {
        // Dividing by 512 is exact in a float, and 32768 / 512 = 64, so the 16-bit result can be
        // compared without tolerance: i = 756 gives 0.5 and then 16384 = 256 * 64. The extremes,
        // -32000 and 31936, stay clear of clipping.
        const float f = float(int(i) - 500) / 512.0f;
        std::memcpy(&floats[4 * i], &f, 4);
    }
    {
        std::ofstream(src, std::ios::binary)
            .write(reinterpret_cast<char*>(floats.data()), long(floats.size()));
    }
    ASSERT_TRUE(
        ConvertWaveFile(src, dst, 0, 4000, WaveFmt(3, 1, 44100, 32), WaveFmt(1, 1, 44100, 16), true, true));
    const auto out = ReadFileBytes(dst);
    ASSERT_EQ(out.size(), 2000u);
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(int16_t(GetLE16(&out[2 * i])), (int(i) - 500) * 64) << i;
}

// Across the overlapping chunks of the rate pass, a ramp stays a ramp.
TEST(ConvertWaveFile, SixteenBitRampResampledIsStillARamp) {
    for (int channels : {1, 2}) {
        const std::string src = Scratch("ramp.wav"), dst = Scratch("ramp44.wav");
        const size_t frames = 20000;
        std::vector<uint8_t> samples(2 * frames * size_t(channels));
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                PutLE16(&samples[2 * (i * size_t(channels) + size_t(c))],
                        uint16_t(int16_t(2 * int(i) - 20000 + c * 7)));
        WavBuilder().Fmt(1, channels, 22050, 16).Data(samples).Save(src);
        ASSERT_TRUE(ConvertWaveFile(src, dst, 44, 44 + int64_t(samples.size()),
                                    WaveFmt(1, channels, 22050, 16), WaveFmt(1, channels, 44100, 16), false,
                                    false));
        const auto out = ReadFileBytes(dst);
        const size_t outFrames = GetLE32(&out[40]) / 2 / size_t(channels);
        EXPECT_NEAR(double(outFrames), 2.0 * frames, 2);
        // The first four and the last eight frames are not compared, as near the ends the ramp
        // continues on one side only.
        for (size_t j = 4; j + 8 < outFrames; ++j)
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ(int16_t(GetLE16(&out[44 + 2 * (j * size_t(channels) + size_t(c))])),
                          int(j) - 20000 + c * 7)
                    << channels << " channels, frame " << j;
    }
}

// A format without a sample rate (as a damaged file may state) cannot be resampled from or to:
// the conversion is refused and changes nothing.
TEST(ConvertWaveFile, ZeroSampleRateIsRefused) {
    const std::string src = Scratch("norate.raw"), dst = Scratch("keep.raw");
    { std::ofstream(src, std::ios::binary) << std::string(400, '\0'); }
    std::ofstream(dst) << "old";
    // The zero stands once on the source side and once on the destination side, since the ratio of
    // the rates breaks down either way.
    for (auto [from, to] : {std::pair{0, 44100}, std::pair{44100, 0}}) {
        EXPECT_FALSE(
            ConvertWaveFile(src, dst, 0, 400, WaveFmt(1, 1, from, 16), WaveFmt(1, 1, to, 16), true, true))
            << from << " to " << to;
        EXPECT_EQ(ReadFileBytes(dst), Text("old"));
    }
    EXPECT_EQ(FilesIn(gAudioTempDir), 0u);
}

// Rates at both ends of what a format can state: a rate of 2^31 or more once made the step
// negative and the pass wrote on past its buffer; a ratio of 384000 sized one chunk's output at
// gigabytes. Both convert, to the length the ratio gives.
TEST(ConvertWaveFile, ExtremeRatesConvertToTheLengthTheirRatioGives) {
    struct Case {
        uint32_t from, to;
        int64_t frames;
    };
    // The expected lengths are about 2 frames for each of the first two cases (200000 * 44100 /
    // 4294967295 = 2.05) and 3840000 for the last.
    for (const Case c :
         {Case{0xFFFFFFFFu, 44100, 200000}, Case{0x80000000u, 48000, 100000}, Case{1, 384000, 10}}) {
        const std::string src = Scratch("rate.raw"), dst = Scratch("rate.out");
        {
            // The stream sits in its own block so that the file is closed before the conversion
            // opens it.
            TWaveFileStream raw(src, fmCreate);
            const std::vector<uint8_t> samples(size_t(c.frames), 100);
            raw.WriteBuffer(samples.data(), c.frames);
        }
        WAVEFORMATEX from = WaveFmt(1, 1, 8000, 8), to = WaveFmt(1, 1, 8000, 8);
        // Written straight into the structure, because WaveFmt takes an int and rates of 2^31 and
        // more do not fit.
        from.nSamplesPerSec = c.from;
        to.nSamplesPerSec = c.to;
        ASSERT_TRUE(ConvertWaveFile(src, dst, 0, c.frames, from, to, true, true)) << c.from;
        // One channel of 8 bits makes a frame one byte, so the file size is the number of frames.
        EXPECT_NEAR(double(c.frames) * c.to / c.from, double(fs::file_size(dst)), 2) << c.from;
    }
}

// A float source's samples that are not finite are converted as silence by every pass (none makes
// an integer extreme of one or spreads it over its neighbours) and are counted once each, also
// where the rate pass reads the frames at the end of a chunk again with the next.
TEST(ConvertWaveFile, FloatSamplesThatAreNotFiniteAreConvertedAsSilenceAndCountedOnce) {
    constexpr size_t kFrames = 6000;
    std::vector<float> zeroed(2 * kFrames);
    // Values stay within -0.84 and 0.84, so no pass has to clip.
    for (size_t i = 0; i < zeroed.size(); ++i)
        zeroed[i] = float(int(i % 1000) - 500) / 600;
    // Every seventh sample of the first 3000 frames is not finite, on both channels in turn.
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    // Copied before either vector is changed. The loop then puts a zero into one and an odd value
    // into the other at the same index, so equal output means that the odd value was treated as
    // zero.
    std::vector<float> samples = zeroed;
    int64_t count = 0;
    // A step of 7 over interleaved stereo alternates between the channels and gives 858 samples,
    // from index 0 to 5999.
    for (size_t i = 0; i < 2 * 3000; i += 7) {
        zeroed[i] = 0.0f;
        samples[i] = odd[count++ % 3];
    }
    const auto write = [](const std::string& name, const std::vector<float>& values) {
        std::vector<uint8_t> bytes(4 * values.size());
        std::memcpy(bytes.data(), values.data(), bytes.size());
        WavBuilder().Fmt(3, 2, 44100, 32).Data(bytes).Save(name);
    };
    write(Scratch("zeroed.wav"), zeroed);
    write(Scratch("odd.wav"), samples);
    // The first four targets each change one property: sample type (twice), channels, rate. The
    // last changes all three, where a sample counted anew by each pass would show.
    for (const WAVEFORMATEX& to :
         {WaveFmt(1, 2, 44100, 32), WaveFmt(1, 2, 44100, 16), WaveFmt(3, 1, 44100, 32),
          WaveFmt(3, 2, 32000, 32), WaveFmt(1, 1, 22050, 16)}) {
        const std::string what = std::to_string(to.wBitsPerSample) + " bits, " +
                                 std::to_string(to.nChannels) + " channels, " +
                                 std::to_string(to.nSamplesPerSec) + " Hz";
        // Starting at -1 makes a conversion that never sets the count fail, also where zero is
        // expected.
        int64_t none = -1, silenced = -1;
        ASSERT_TRUE(ConvertWaveFile(Scratch("zeroed.wav"), Scratch("clean.wav"), 44, 44 + 8 * kFrames,
                                    WaveFmt(3, 2, 44100, 32), to, false, false, &none));
        ASSERT_TRUE(ConvertWaveFile(Scratch("odd.wav"), Scratch("out.wav"), 44, 44 + 8 * kFrames,
                                    WaveFmt(3, 2, 44100, 32), to, false, false, &silenced));
        EXPECT_EQ(0, none) << what;
        EXPECT_EQ(count, silenced) << what;
        // Compared inside EXPECT_TRUE, so a mismatch reports the format and not thousands of
        // bytes.
        EXPECT_TRUE(ReadFileBytes(Scratch("clean.wav")) == ReadFileBytes(Scratch("out.wav"))) << what;
    }
}
