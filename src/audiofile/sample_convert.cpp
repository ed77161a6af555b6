/*
 * Converts samples between 8, 16, 24 and 32-bit PCM and 32-bit float, and between mono and stereo.
 * ConvertBits maps both wave formats to a Kind, and the switches there and in ConvertFrom turn the
 * two run-time kinds into one ConvertSamples instance. That instance lets a vector loop take the
 * longest prefix it can and finishes the rest one by one; both ways round alike, so the place of
 * the split does not show in the output. The two channel functions work on the bit size directly
 * and do not use Kind.
 */
#include "audiofile/sample_convert.h"

#include <algorithm>
#include <cstring>

#include "audiofile/sample_vectors.h"
#include "dsp/numeric_helpers.h"

namespace {

// The processor's rounding answers the lowest integer for a NaN, whose low 8, 16 and 24 bits are 0.
inline int32_t RoundClamped(double x, double lo, double hi) {
    // Clamping comes first, so no number out of range reaches the integer conversion. A NaN fails
    // both comparisons of the clamp and passes through it to the rounding.
    return RoundToInt(std::clamp(x, lo, hi));
}

// A sample of +-1 in 32 bits; no integer stands for a NaN, which gives 0 here as well.
inline int32_t RoundClamped32(double x) {
    // The product is taken in double because 2,147,483,647 has no exact float: 1.0 scales to
    // 2,147,483,648 and is clamped to 2,147,483,647.
    const int32_t rounded = RoundClamped(x * 2147483648.0, -2147483648.0, 2147483647.0);
    return x == x ? rounded : 0;
}

// Stores the low three bytes, lowest first, and drops the top one, so v must already lie in the
// 24-bit range: -2 (0xFFFFFFFE) is written as FE FF FF.
inline void WriteInt24(uint8_t* p, int32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
}

// The copy through memcpy lets a sample start at any byte address, which a cast pointer would not
// allow.
template <typename T> inline T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> inline void Store(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// What ConvertBits can tell apart: the bit size and, at 32 bits, integer or float.
enum class Kind { U8, S16, S24, S32, F32 };

// Every sample passes through a double scaled to +-1; the scalings are exact, so each
// conversion rounds once, at the destination.
template <Kind K> struct Sample;

template <> struct Sample<Kind::U8> {
    static constexpr int size = 1;
    // Unsigned bytes have their zero at 128: 0 reads as -1, 128 as 0 and 255 as 127/128.
    static double Read(const uint8_t* p) { return (int(*p) - 128) * (1.0 / 128); }
    // The clamp precedes the offset, so the sum stays within 0 to 255: 1.0 scales to 128, is
    // clamped to 127 and stored as 255, while -1.0 is stored as 0.
    static void Write(uint8_t* p, double v) { *p = uint8_t(RoundClamped(v * 128, -128, 127) + 128); }
};

template <> struct Sample<Kind::S16> {
    static constexpr int size = 2;
    static double Read(const uint8_t* p) { return Load<int16_t>(p) * (1.0 / 32768); }
    // The negative side reaches one step further than the positive: -1.0 gives -32768, but 1.0 is
    // clamped to 32767.
    static void Write(uint8_t* p, double v) { Store(p, int16_t(RoundClamped(v * 32768, -32768, 32767))); }
};

template <> struct Sample<Kind::S24> {
    static constexpr int size = 3;
    static double Read(const uint8_t* p) { return ReadInt24(p) * (1.0 / 8388608); }
    static void Write(uint8_t* p, double v) { WriteInt24(p, RoundClamped(v * 8388608.0, -8388608, 8388607)); }
};

template <> struct Sample<Kind::S32> {
    static constexpr int size = 4;
    static double Read(const uint8_t* p) { return Load<int32_t>(p) * (1.0 / 2147483648.0); }
    static void Write(uint8_t* p, double v) {
        Store(p, RoundClamped(v * 2147483648.0, -2147483648.0, 2147483647.0));
    }
};

template <> struct Sample<Kind::F32> {
    static constexpr int size = 4;
    static double Read(const uint8_t* p) { return Load<float>(p); }
    static void Write(uint8_t* p, double v) { Store(p, float(v)); }
};

// Integer samples to float: every integer of up to 24 bits is exact in a float and the scale is a
// power of two, so scaling in float gives the bits the way through a double gives; a 32-bit
// integer is rounded once either way, to the same float.
template <Kind From> float ReadAsFloat(const uint8_t* p) {
    // The last branch takes every remaining kind as a 32-bit integer, so this must not be run for
    // a float source.
    if constexpr (From == Kind::U8)
        return float(int(*p) - 128) * (1.0f / 128);
    else if constexpr (From == Kind::S16)
        return float(Load<int16_t>(p)) * (1.0f / 32768);
    else if constexpr (From == Kind::S24)
        return float(ReadInt24(p)) * (1.0f / 8388608);
    else
        return float(Load<int32_t>(p)) * (1.0f / 2147483648.0f);
}

// The longest prefix of n samples that a vector loop converts; the rest go one by one.
template <Kind From, Kind To> size_t VectorPrefix(const uint8_t* src, uint8_t* dst, size_t n) {
    // Pairs with no vector loop, such as float to 24 bits, answer 0, and the caller's loop then
    // starts at the first sample.
    if constexpr (To == Kind::F32 && From == Kind::U8)
        return VectorU8ToF32(src, dst, n);
    else if constexpr (To == Kind::F32 && From == Kind::S16)
        return VectorS16ToF32(src, dst, n);
    else if constexpr (To == Kind::F32 && From == Kind::S24)
        return VectorS24ToF32(src, dst, n);
    else if constexpr (From == Kind::F32 && To == Kind::U8)
        return VectorF32ToU8(src, dst, n);
    else if constexpr (From == Kind::F32 && To == Kind::S16)
        return VectorF32ToS16(src, dst, n);
    else if constexpr (From == Kind::F32 && To == Kind::S32)
        return VectorF32ToS32(src, dst, n);
    else
        return 0;
}

template <Kind From, Kind To> size_t ConvertSamples(const uint8_t* src, uint8_t* dst, size_t n) {
    using S = Sample<From>;
    using D = Sample<To>;
    if constexpr (To == Kind::F32) {
        for (size_t i = VectorPrefix<From, To>(src, dst, n); i < n; ++i)
            Store(dst + i * D::size, ReadAsFloat<From>(src + i * S::size));
    } else if constexpr (From == Kind::F32 && To == Kind::S32) {
        // Only a float can be a NaN: the integer sources are spared the test.
        for (size_t i = VectorPrefix<From, To>(src, dst, n); i < n; ++i)
            Store(dst + i * D::size, RoundClamped32(Load<float>(src + i * S::size)));
    } else {
        for (size_t i = VectorPrefix<From, To>(src, dst, n); i < n; ++i)
            D::Write(dst + i * D::size, S::Read(src + i * S::size));
    }
    // Counted in destination bytes: 100 samples from 16 bits to float answer 400, though only 200
    // were read.
    return n * D::size;
}

// Second half of the dispatch: From is fixed by now and the destination is picked here. Equal
// kinds never arrive, as ConvertBits copies those itself.
template <Kind From> size_t ConvertFrom(Kind to, const uint8_t* src, uint8_t* dst, size_t n) {
    switch (to) {
    case Kind::U8:
        return ConvertSamples<From, Kind::U8>(src, dst, n);
    case Kind::S16:
        return ConvertSamples<From, Kind::S16>(src, dst, n);
    case Kind::S24:
        return ConvertSamples<From, Kind::S24>(src, dst, n);
    case Kind::S32:
        return ConvertSamples<From, Kind::S32>(src, dst, n);
    case Kind::F32:
        return ConvertSamples<From, Kind::F32>(src, dst, n);
    }
    return 0;
}

// Leaves kind unset when it answers false, so the caller must test the answer before it reads
// kind. isFloat counts at 32 bits only.
bool KindOf(int bits, bool isFloat, Kind& kind) {
    switch (bits) {
    case 8:
        kind = Kind::U8;
        return true;
    case 16:
        kind = Kind::S16;
        return true;
    case 24:
        kind = Kind::S24;
        return true;
    case 32:
        kind = isFloat ? Kind::F32 : Kind::S32;
        return true;
    default:
        return false;
    }
}

} // namespace

int32_t FloatToInt18(float x) {
    return RoundClamped(x * 262143.0, -262143, 262142);
}
int32_t FloatToInt20(float x) {
    return RoundClamped(x * 524287.0, -524287, 524286);
}
int32_t FloatToInt24(float x) {
    // Full scale is 2^23: 0.5 gives 4,194,304, and 1.0 is clamped to 8,388,607.
    return RoundClamped(x * 8388608.0, -8388608, 8388607);
}
int32_t FloatToInt32(float x) {
    return DoubleToInt32(x);
}
int32_t DoubleToInt32(double x) {
    return RoundClamped32(x);
}

float Int24ToFloat(const uint8_t* bytes) {
    // A 24-bit integer times a power of two fits a float exactly, so the cast loses nothing.
    return float(ReadInt24(bytes) * (1.0 / 8388608));
}

size_t ConvertBits(const void* source, void* destination, const WAVEFORMATEX& sourceFormat,
                   const WAVEFORMATEX& destinationFormat, size_t byteCount) {
    const int srcBits = sourceFormat.wBitsPerSample;
    const int dstBits = destinationFormat.wBitsPerSample;
    // The source's kind also decides how a 32-bit destination's tag is read. With an extensible
    // tag, 16-bit samples become floats, while 32-bit integers stay integers and are copied.
    const bool srcFloat = IsFloat32(sourceFormat);
    // From 32-bit integer data only an explicit float tag makes the destination float.
    const bool dstFloat =
        dstBits == 32 && (srcBits == 32 && !srcFloat ? destinationFormat.wFormatTag == WAVE_FORMAT_IEEE_FLOAT
                                                     : destinationFormat.wFormatTag != WAVE_FORMAT_PCM);
    Kind from, to;
    // Both sizes are tested before anything is divided or written, so an unknown size leaves the
    // destination untouched.
    if (!KindOf(srcBits, srcFloat, from) || !KindOf(dstBits, dstFloat, to))
        return 0;
    const auto* src = static_cast<const uint8_t*>(source);
    auto* dst = static_cast<uint8_t*>(destination);
    // Bytes that do not make up a whole sample are left out: 7 bytes of 16-bit data count as 3
    // samples.
    const size_t n = byteCount / size_t(BytesPerSample(srcBits));
    if (from == to) {
        // A copy; 24-bit data are copied as given, other sizes in whole samples.
        const size_t bytes = from == Kind::S24 ? byteCount : n * size_t(BytesPerSample(srcBits));
        // Source and destination may overlap here, or be the same buffer, which memcpy would not
        // allow.
        std::memmove(dst, src, bytes);
        return bytes;
    }
    switch (from) {
    case Kind::U8:
        return ConvertFrom<Kind::U8>(to, src, dst, n);
    case Kind::S16:
        return ConvertFrom<Kind::S16>(to, src, dst, n);
    case Kind::S24:
        return ConvertFrom<Kind::S24>(to, src, dst, n);
    case Kind::S32:
        return ConvertFrom<Kind::S32>(to, src, dst, n);
    case Kind::F32:
        return ConvertFrom<Kind::F32>(to, src, dst, n);
    }
    return 0;
}

void MonoToStereo(void* buffer, void* scratch, int bits, int /*tag*/, size_t byteCount) {
    // Samples are moved as raw bytes, so integer and float data are treated alike and the tag is
    // not needed.
    const size_t size = size_t(BytesPerSample(bits));
    const auto* src = static_cast<const uint8_t*>(buffer);
    auto* dst = static_cast<uint8_t*>(scratch);
    const size_t n = byteCount / size;
    for (size_t i = 0; i < n; ++i) {
        // Doubling inside buffer from the front would overwrite samples not yet read, as the
        // second copy of sample 0 lands on sample 1. Hence the way through scratch: A B becomes A
        // A B B there first.
        std::memcpy(dst + 2 * i * size, src + i * size, size);
        std::memcpy(dst + (2 * i + 1) * size, src + i * size, size);
    }
    std::memcpy(buffer, scratch, 2 * n * size);
}

void StereoToMono(void* buffer, int bits, int tag, size_t byteCount) {
    auto* p = static_cast<uint8_t*>(buffer);
    const size_t size = size_t(BytesPerSample(bits));
    // A frame is two samples, and an incomplete one at the end is ignored.
    const size_t frames = byteCount / (2 * size);
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* l = p + 2 * i * size;
        const uint8_t* r = l + size;
        // The output never gets ahead of the input: frame i is read from sample 2i on and written
        // to sample i. In frame 0 out and l are the same address, so each case must read both
        // channels before it stores.
        uint8_t* out = p + i * size;
        switch (bits) {
        // The offset of 128 in both bytes averages to itself, so it need not be taken off. The
        // half is cut, not rounded: 128 and 129 give 128.
        case 8:
            *out = uint8_t((int(*l) + int(*r)) / 2);
            break;
        case 16:
            // The sum is formed in int and cannot overflow. Halves go to the even neighbour: 1 and
            // 2 give 2, and so do 2 and 3.
            Store(out, int16_t(RoundToInt((Load<int16_t>(l) + Load<int16_t>(r)) * 0.5)));
            break;
        case 24:
            // Both samples and their sum, at most 2^24 steps, are exact in a float, so the average
            // is rounded once, in FloatToInt24.
            WriteInt24(out, FloatToInt24((Int24ToFloat(l) + Int24ToFloat(r)) * 0.5f));
            break;
        case 32:
            // The tag matters in this size alone; any tag but PCM is taken as float.
            if (tag == WAVE_FORMAT_PCM) {
                // Each channel is rounded to a float's 24 significant bits before the average: two
                // samples of 16,777,217 give 16,777,216.
                const float a = float(Load<int32_t>(l) * (1.0 / 2147483648.0));
                const float b = float(Load<int32_t>(r) * (1.0 / 2147483648.0));
                Store(out, FloatToInt32(0.5f * (a + b)));
            } else {
                // Nothing is clamped, so floats beyond full scale keep their level.
                Store(out, (Load<float>(l) + Load<float>(r)) * 0.5f);
            }
            break;
        default:
            return;
        }
    }
}
