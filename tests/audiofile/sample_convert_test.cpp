/*
 * Checks sample conversion from single values up to whole blocks. Hand-picked inputs pin down
 * clipping, rounding, NaN handling and the byte counts that ConvertBits returns, and the channel
 * conversions are checked in place on small buffers. A last test runs each pairing of five sample
 * kinds over thousands of pseudo-random samples and compares the results with a plain calculation
 * through a double. Read24 decodes packed 24-bit samples for the edge cases and for that reference
 * alike, so a mistake there would affect both.
 */
#include "audiofile/sample_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Tag 3 in the calls below is WAVE_FORMAT_IEEE_FLOAT. The rate is fixed because these tests vary
// only the sample size and the tag.
WAVEFORMATEX Fmt(int bits, int tag = WAVE_FORMAT_PCM, int channels = 1) {
    WAVEFORMATEX f{};
    MakeWaveFormatTag(tag, channels, 44100, bits, f);
    return f;
}

// Passes exactly one source sample and expects the byte count of exactly one destination sample
// back. T must have the size of the destination sample; no T fits 24 bits, so that case calls
// ConvertBits directly.
template <typename T> T ConvertOne(const void* src, const WAVEFORMATEX& from, const WAVEFORMATEX& to) {
    uint8_t out[8] = {};
    const size_t n = ConvertBits(src, out, from, to, size_t(BytesPerSample(from.wBitsPerSample)));
    EXPECT_EQ(n, size_t(BytesPerSample(to.wBitsPerSample)));
    T v;
    std::memcpy(&v, out, sizeof v);
    return v;
}

// Puts the three little-endian bytes into the top of a 32-bit integer and shifts back down, which
// copies the sign bit: 00 00 80 becomes 0x80000000 and then -8388608.
int32_t Read24(const uint8_t* p) {
    return int32_t(p[0] << 8 | p[1] << 16 | p[2] << 24) >> 8;
}

} // namespace

TEST(SampleConvert, SingleSampleConverters) {
    // 1.0 scales to 8388608, one more than 24 bits can hold, so it is clipped; -1.0 fits exactly.
    EXPECT_EQ(FloatToInt24(1.0f), 8388607);
    EXPECT_EQ(FloatToInt24(-1.0f), -8388608);
    EXPECT_EQ(FloatToInt32(2.0f), 2147483647);
    EXPECT_EQ(FloatToInt32(-3.0f), -2147483647 - 1);
    EXPECT_EQ(DoubleToInt32(0.5), 1073741824);
    EXPECT_EQ(FloatToInt18(1.0f), 262142);
    EXPECT_EQ(FloatToInt20(-1.0f), -524287);
    // Ties go to even.
    EXPECT_EQ(FloatToInt24(2.5f / 8388608), 2);
    // Both ties are needed: rounding halves up would give 3 and 4, rounding them down 2 and 3.
    // Dividing by a power of two keeps the halves exact.
    EXPECT_EQ(FloatToInt24(3.5f / 8388608), 4);
    const uint8_t minus1[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Int24ToFloat(minus1), -1.0f / 8388608);
    const uint8_t lowest[3] = {0x00, 0x00, 0x80};
    EXPECT_EQ(Int24ToFloat(lowest), -1.0f);
}

TEST(SampleConvert, EdgeValuesOfEachConversion) {
    // 8-bit samples are unsigned around 128, so 255 becomes (255 - 128) * 256 = 32512, short of
    // the 16-bit maximum.
    uint8_t b = 255;
    EXPECT_EQ(ConvertOne<int16_t>(&b, Fmt(8), Fmt(16)), 32512);
    b = 0;
    EXPECT_FLOAT_EQ(ConvertOne<float>(&b, Fmt(8), Fmt(32, 3)), -1.0f);
    EXPECT_EQ(ConvertOne<int32_t>(&b, Fmt(8), Fmt(32)), -2147483647 - 1);
    // -1 / 256 rounds to 0 and gives the midpoint 128, while -256 is one whole 8-bit step and
    // gives 127. Dropping the low byte instead would turn -1 into 127 as well.
    int16_t s = -1;
    EXPECT_EQ(ConvertOne<uint8_t>(&s, Fmt(16), Fmt(8)), 128);
    s = -256;
    EXPECT_EQ(ConvertOne<uint8_t>(&s, Fmt(16), Fmt(8)), 127);
    s = -32768;
    EXPECT_EQ(ConvertOne<float>(&s, Fmt(16), Fmt(32, 3)), -1.0f);
    EXPECT_EQ(ConvertOne<int32_t>(&s, Fmt(16), Fmt(32)), -2147483647 - 1);
    s = 1234;
    uint8_t out24[3];
    ASSERT_EQ(ConvertBits(&s, out24, Fmt(16), Fmt(24), 2), 3u);
    EXPECT_EQ(Read24(out24), 1234 * 256);
    const uint8_t in24[3] = {0x80, 0x00, 0x00}; // 128: exactly half of a 16-bit step, ties to even
    EXPECT_EQ(ConvertOne<int16_t>(in24, Fmt(24), Fmt(16)), 0);
    const uint8_t in24b[3] = {0x80, 0x01, 0x00}; // 384: one and a half steps
    EXPECT_EQ(ConvertOne<int16_t>(in24b, Fmt(24), Fmt(16)), 2);
    float f = 1.5f;
    EXPECT_EQ(ConvertOne<int16_t>(&f, Fmt(32, 3), Fmt(16)), 32767);
    EXPECT_EQ(ConvertOne<uint8_t>(&f, Fmt(32, 3), Fmt(8)), 255);
    // Scaled, this value is beyond any integer type, so it has to be clipped while it is still a
    // floating-point number.
    f = -1e30f;
    EXPECT_EQ(ConvertOne<uint8_t>(&f, Fmt(32, 3), Fmt(8)), 0);
    EXPECT_EQ(ConvertOne<int32_t>(&f, Fmt(32, 3), Fmt(32)), -2147483647 - 1);
    // No integer stands for a NaN: every size takes silence for it.
    f = std::numeric_limits<float>::quiet_NaN();
    // Silence is 128 in unsigned 8-bit data and 0 in the signed sizes.
    EXPECT_EQ(ConvertOne<uint8_t>(&f, Fmt(32, 3), Fmt(8)), 128);
    EXPECT_EQ(ConvertOne<int16_t>(&f, Fmt(32, 3), Fmt(16)), 0);
    EXPECT_EQ(ConvertOne<int32_t>(&f, Fmt(32, 3), Fmt(32)), 0);
    EXPECT_EQ(FloatToInt32(f), 0);
    EXPECT_EQ(DoubleToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    int32_t i = -2147483647 - 1;
    EXPECT_EQ(ConvertOne<float>(&i, Fmt(32), Fmt(32, 3)), -1.0f);
    i = 0x40000000;
    EXPECT_EQ(ConvertOne<int16_t>(&i, Fmt(32), Fmt(16)), 16384);
}

TEST(SampleConvert, ThirtyTwoBitKindFollowsTags) {
    // Integer to float runs although the bit sizes are equal.
    int32_t i = 0x40000000;
    EXPECT_EQ(ConvertOne<float>(&i, Fmt(32), Fmt(32, 3)), 0.5f);
    // From 32-bit integer data any tag but 3 keeps the destination integer.
    WAVEFORMATEX other = Fmt(32);
    // Neither 1 nor 3, so the result shows what each source size does with a tag it does not look
    // for. The sample size stays at 32 bits.
    other.wFormatTag = 0xFFFE;
    EXPECT_EQ(ConvertOne<int32_t>(&i, Fmt(32), other), 0x40000000);
    // From other sizes any tag but 1 makes it float.
    int16_t s = 16384;
    EXPECT_EQ(ConvertOne<float>(&s, Fmt(16), other), 0.5f);
}

// Each wider format holds an 8-bit step exactly, so the way back has nothing to round: 200 is 72
// above the midpoint, 18432 in 16 bits, and 72 again on return.
TEST(SampleConvert, EightBitSurvivesEveryRoundTrip) {
    std::vector<uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i)
        bytes[size_t(i)] = uint8_t(i);
    for (auto [bits, tag] : {std::pair{16, 1}, {24, 1}, {32, 1}, {32, 3}}) {
        std::vector<uint8_t> wide(256 * 4), back(256);
        const size_t n = ConvertBits(bytes.data(), wide.data(), Fmt(8), Fmt(bits, tag), 256);
        EXPECT_EQ(n, 256u * size_t(BytesPerSample(bits)));
        EXPECT_EQ(ConvertBits(wide.data(), back.data(), Fmt(bits, tag), Fmt(8), n), 256u);
        EXPECT_EQ(back, bytes) << bits << " bit, tag " << tag;
    }
}

TEST(SampleConvert, UnsupportedSizesAndPartialSamples) {
    uint8_t src[8] = {}, dst[16] = {};
    EXPECT_EQ(ConvertBits(src, dst, Fmt(12), Fmt(16), 8), 0u);
    EXPECT_EQ(ConvertBits(src, dst, Fmt(16), Fmt(64, 3), 8), 0u);
    // Incomplete samples at the end are dropped: 7 bytes hold three 16-bit samples (6 bytes out)
    // or two 24-bit samples (8 bytes out as floats).
    EXPECT_EQ(ConvertBits(src, dst, Fmt(16), Fmt(16), 7), 6u);
    EXPECT_EQ(ConvertBits(src, dst, Fmt(24), Fmt(32, 3), 7), 8u);
}

TEST(SampleConvert, ChannelConversions) {
    uint8_t frame8[2] = {0, 255};
    // The last argument counts the bytes of the stereo input, and the mono result overwrites the
    // start of the same buffer. The mean here is 127.5 and 127 is expected, so 8-bit data do not
    // follow the ties-to-even rule of the 16-bit case below.
    StereoToMono(frame8, 8, 1, 2);
    EXPECT_EQ(frame8[0], 127);

    int16_t s16[4] = {1, 2, -3, -4};
    StereoToMono(s16, 16, 1, 8);
    EXPECT_EQ(s16[0], 2);  // 1.5 rounds to even
    EXPECT_EQ(s16[1], -4); // -3.5 rounds to even

    float f[4] = {0.25f, 0.75f, -1.0f, 1.0f};
    StereoToMono(f, 32, 3, 16);
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_EQ(f[1], 0.0f);

    int32_t i32[2] = {0x40000000, 0x20000000};
    StereoToMono(i32, 32, 1, 8);
    EXPECT_EQ(i32[0], 0x30000000);

    uint8_t s24[6] = {1, 0, 0, 3, 0, 0};
    StereoToMono(s24, 24, 1, 6);
    EXPECT_EQ(Read24(s24), 2);

    uint8_t mono[6] = {1, 2, 3, 4, 5, 6}, scratch[12];
    // The result replaces the input, so the buffer needs room for twice the mono bytes. Six
    // different byte values make a swapped or misplaced byte visible.
    uint8_t buffer[12] = {};
    std::memcpy(buffer, mono, 6);
    MonoToStereo(buffer, scratch, 24, 1, 6);
    const uint8_t expected[12] = {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6};
    EXPECT_EQ(std::memcmp(buffer, expected, 12), 0);
}

namespace {

// The conversion through a double that every block conversion must match bit for bit.
double ReferenceRead(const uint8_t* p, int bits, bool isFloat) {
    // Each divisor is a power of two and a double has 53 bits of precision, so these reads are
    // exact and rounding happens once, at the destination.
    switch (bits) {
    case 8:
        return (int(*p) - 128) / 128.0;
    case 16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v / 32768.0;
    }
    case 24:
        return Read24(p) / 8388608.0;
    default: {
        if (isFloat) {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        int32_t v;
        std::memcpy(&v, p, 4);
        return v / 2147483648.0;
    }
    }
}

// Rounding to nearest, ties to even; no integer stands for a NaN, which gives 0.
int64_t ReferenceInteger(double v, double scale, double low, double high) {
    // NaN is tested first because clamp would let it through to lrint. Clipping comes before
    // rounding: 1.0 at scale 32768 becomes 32767.
    return std::isnan(v) ? 0 : std::lrint(std::clamp(v * scale, low, high));
}

} // namespace

// Blocks long enough for the vector loops and with a tail, filled with every kind of value: random
// bit patterns (NaNs and infinities among the floats), exact ends of each range, and values
// half-way between two steps of the destination.
TEST(SampleConvert, BlockConversionsMatchTheConversionThroughADouble) {
    const std::vector<std::pair<int, bool>> kinds = {
        {8, false}, {16, false}, {24, false}, {32, false}, {32, true}};
    // 4096 + 3, so loops taking 4, 8 or 16 samples at a time leave three over.
    constexpr size_t kSamples = 4099;
    uint32_t seed = 99;
    for (const auto& [fromBits, fromFloat] : kinds) {
        const int size = BytesPerSample(fromBits);
        std::vector<uint8_t> in(kSamples * size_t(size));
        for (auto& b : in) {
            // A fixed seed makes a failure repeatable. The top byte is used because the low bits
            // of a generator that wraps at a power of two repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            b = uint8_t(seed >> 24);
        }
        if (fromFloat) {
            // These fill the first half of the float input; the second half keeps its random bit
            // patterns.
            const float special[] = {
                1.0f, -1.0f, 0.5f / 32768, 1.5f / 32768, -0.5f / 32768, 32767.5f / 32768, -32768.5f / 32768,
                2.0f, -2.0f, 0.0f,         -0.0f,        0.5f / 128};
            for (size_t i = 0; i < kSamples / 2; ++i)
                std::memcpy(&in[i * 4], &special[i % std::size(special)], 4);
        }
        for (const auto& [toBits, toFloat] : kinds) {
            const WAVEFORMATEX from = Fmt(fromBits, fromFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM);
            const WAVEFORMATEX to = Fmt(toBits, toFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM);
            std::vector<uint8_t> out(kSamples * 4);
            ASSERT_EQ(kSamples * size_t(BytesPerSample(toBits)),
                      ConvertBits(in.data(), out.data(), from, to, in.size()));
            for (size_t i = 0; i < kSamples; ++i) {
                const double v = ReferenceRead(&in[i * size_t(size)], fromBits, fromFloat);
                const uint8_t* got = &out[i * size_t(BytesPerSample(toBits))];
                const std::string what = std::to_string(fromBits) + (fromFloat ? "f" : "") + " to " +
                                         std::to_string(toBits) + (toFloat ? "f" : "") + ", sample " +
                                         std::to_string(i);
                if (fromBits == toBits && fromFloat == toFloat) {
                    // The same kind on both sides must be a plain copy, so even the bits of a NaN
                    // have to survive.
                    ASSERT_EQ(0, std::memcmp(got, &in[i * size_t(size)], size_t(size))) << what;
                } else if (toFloat) {
                    float f;
                    std::memcpy(&f, got, 4);
                    const float expected = float(v);
                    // Comparing bytes tells 0.0 from -0.0, which == would not.
                    ASSERT_EQ(0, std::memcmp(&f, &expected, 4)) << what;
                } else if (toBits == 8) {
                    // The signed value is clipped before it moves up by 128: 2.0 becomes 127 and
                    // then 255.
                    ASSERT_EQ(uint8_t(ReferenceInteger(v, 128, -128, 127) + 128), *got) << what;
                } else if (toBits == 16) {
                    int16_t s;
                    std::memcpy(&s, got, 2);
                    ASSERT_EQ(int16_t(ReferenceInteger(v, 32768, -32768, 32767)), s) << what;
                } else if (toBits == 24) {
                    ASSERT_EQ(int32_t(uint32_t(ReferenceInteger(v, 8388608, -8388608, 8388607)) << 8) >> 8,
                              Read24(got))
                        << what;
                } else {
                    int32_t s;
                    std::memcpy(&s, got, 4);
                    ASSERT_EQ(int32_t(ReferenceInteger(v, 2147483648.0, -2147483648.0, 2147483647.0)), s)
                        << what;
                }
            }
        }
    }
}
