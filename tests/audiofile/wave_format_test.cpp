/*
 * Fills wave formats and canonical headers through the helper functions and checks the fields that
 * come out, then does the same for the description texts, the sample rate list, the size and
 * duration arithmetic, the sampler header defaults and the file dialog filter. Every test builds
 * its own structures, so the order of tests does not matter; only the filter is read from a
 * global, which has to be built first.
 */
#include "audiofile/wave_format.h"

#include <gtest/gtest.h>

TEST(WaveFormat, FloatTagNeedsThirtyTwoOrSixtyFourBits) {
    WAVEFORMATEX f{};
    // A float tag with 16 bits falls back to PCM, and the sizes follow from the bits asked for: 2
    // channels of 2 bytes make a block of 4, and 44100 blocks a second make 176400 bytes.
    MakeWaveFormatTag(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 16, f);
    EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
    MakeWaveFormatTag(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32, f);
    EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
    EXPECT_EQ(f.nBlockAlign, 8);
}

TEST(WaveFormat, SameFormatComparesTagChannelsRateAndBitsOnly) {
    WAVEFORMATEX a{}, b{};
    MakeWaveFormat(2, 48000, 32, a);
    MakeFloatWaveFormat(2, 48000, b);
    EXPECT_FALSE(SameWaveFormat(a, b));
    b = a;
    b.cbSize = 22;
    // Neither the extra size nor the byte rate may take part in the comparison, so both are set to
    // values that differ from a.
    b.nAvgBytesPerSec = 1;
    EXPECT_TRUE(SameWaveFormat(a, b));
    WAVEFORMATEX c{};
    c.cbSize = 99;
    CopyWaveFormat(a, c);
    EXPECT_EQ(c.cbSize, 0);
    EXPECT_TRUE(SameWaveFormat(a, c));
}

TEST(WaveFormat, CanonicalHeader) {
    WAVEFORMATEX f{};
    MakeWaveFormat(1, 22050, 8, f);
    TRiffHeader h{};
    MakeRiffHeader(f, h);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&h[0]), 4), "RIFF");
    EXPECT_EQ(GetLE32(&h[4]), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&h[8]), 8), "WAVEfmt ");
    EXPECT_EQ(GetLE32(&h[16]), 16u);
    EXPECT_EQ(GetLE16(&h[20]), 1);
    EXPECT_EQ(GetLE16(&h[22]), 1);
    EXPECT_EQ(GetLE32(&h[24]), 22050u);
    EXPECT_EQ(GetLE32(&h[28]), 22050u);
    EXPECT_EQ(GetLE16(&h[32]), 1);
    EXPECT_EQ(GetLE16(&h[34]), 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&h[36]), 4), "data");
    EXPECT_EQ(GetLE32(&h[40]), 0u);
    // The RIFF size counts what follows its own field: the 44 header bytes less the first 8, plus
    // the data, so 1000 gives 1036.
    SetRiffHeaderSizes(h, 1000);
    EXPECT_EQ(GetLE32(&h[4]), 1036u);
    EXPECT_EQ(GetLE32(&h[40]), 1000u);
}

TEST(WaveFormat, TextsAndTables) {
    WAVEFORMATEX f{};
    MakeWaveFormat(2, 44100, 16, f);
    EXPECT_EQ(FormatDescription(f), "16 bit stereo @ 44100 hz");
    MakeWaveFormat(1, 8000, 8, f);
    EXPECT_EQ(FormatDescription(f), "8 bit mono @ 8000 hz");
    MakeWaveFormat(6, 48000, 24, f);
    EXPECT_EQ(FormatDescription(f), "24 bit stereo @ 48000 hz");

    std::vector<std::string> rates{"x"};
    FillSampleRates(rates);
    ASSERT_EQ(rates.size(), 17u);
    EXPECT_EQ(rates.front(), "11025");
    EXPECT_EQ(rates[10], "66150");
    // The list is not in ascending order, so code that looks up a rate must not rely on sorting.
    EXPECT_EQ(rates[11], "64000");
    EXPECT_EQ(rates.back(), "192000");

    for (auto [bits, bytes] : {std::pair{8, 1}, {16, 2}, {24, 3}, {32, 4}, {64, 8}, {12, 4}, {0, 4}})
        EXPECT_EQ(BytesPerSample(bits), bytes) << bits;

    // 4 buffers of 441 bytes are 1764 bytes, which at 1 byte per frame and 44100 frames a second
    // last 40 ms. A block size of 0 counts as 1 instead of dividing by zero.
    EXPECT_EQ(BufferDurationMs(4, 441, 44100, 1), 40);
    EXPECT_EQ(BufferDurationMs(1, 1764, 44100, 4), 10);
    EXPECT_EQ(BufferDurationMs(1, 441, 44100, 0), 10);

    TSamplerHeader s;
    InitSamplerHeader(s);
    EXPECT_EQ(s.MIDIUnityNote, 60);
    EXPECT_EQ(s.SamplerData, 0u); // no sampler-specific data follows the loops
    EXPECT_EQ(s.SampleLoops, 0u);

    BuildAudioFileFilter();
    // The last entry is 20 characters long, so finding it at size minus 20 proves that the filter
    // ends with it.
    EXPECT_EQ(gAudioFileFilter.rfind("All Files (*.*)|*.*|"), gAudioFileFilter.size() - 20);
    EXPECT_EQ(gAudioFileFilter.find("Audio Files(wav,ogg,mp3,"), 0u);
}
