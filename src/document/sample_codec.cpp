/*
 * Converts blocks of raw samples to floats and back, and mixes one raw block into another of the
 * same format. The bit depth picks the branch, and at 32 bits IsFloat32 decides between float and
 * integer. The Edit divisors for 8 and 16 bits match the factors used when encoding, so each pair
 * has to change together or an untouched sample would drift on a round trip.
 */
#include "document/sample_codec.h"

#include <algorithm>
#include <cstring>

#include "audiofile/finite_samples.h"
#include "audiofile/sample_convert.h"
#include "dsp/numeric_helpers.h"

namespace {

constexpr double kInt32Scale = 1.0 / 2147483648.0;

// Raw blocks carry no alignment promise, so the bytes are copied instead of being read through a
// cast pointer.
int16_t Load16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

int32_t Load32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Low byte first. The top byte is dropped, so v must already fit in 24 bits.
void Store24(uint8_t* p, int32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
}

} // namespace

void DecodeSamples(const uint8_t* raw, float* out, int64_t count, const WAVEFORMATEX& format,
                   TSampleScale scale) {
    switch (format.wBitsPerSample) {
    case 8: {
        // Eight-bit samples are unsigned with silence at 128. Over 127 the highest value 255 reads
        // as exactly 1.0, while 0 falls slightly below -1.0.
        const float div = scale == TSampleScale::Peak ? 127.0f : 128.0f;
        for (int64_t i = 0; i < count; ++i) {
            out[i] = static_cast<float>(raw[i] - 128) / div;
        }
        break;
    }
    case 16: {
        // Over 32768 the lowest value reads as exactly -1.0; over 32767 the highest reads as
        // exactly 1.0.
        const float div = scale == TSampleScale::Stereo ? 32768.0f : 32767.0f;
        for (int64_t i = 0; i < count; ++i) {
            out[i] = static_cast<float>(Load16(raw + 2 * i)) / div;
        }
        break;
    }
    case 24:
        for (int64_t i = 0; i < count; ++i) {
            out[i] = Int24ToFloat(raw + 3 * i);
        }
        break;
    case 32:
        if (IsFloat32(format)) {
            std::memcpy(out, raw, static_cast<size_t>(count) * 4);
        } else {
            for (int64_t i = 0; i < count; ++i) {
                out[i] = static_cast<float>(Load32(raw + 4 * i) * kInt32Scale);
            }
        }
        break;
    default:
        // An unsupported depth decodes to silence, so the caller never works on stale floats.
        std::fill(out, out + count, 0.0f);
        break;
    }
}

void EncodeSamples(const float* in, uint8_t* raw, int64_t count, const WAVEFORMATEX& format) {
    switch (format.wBitsPerSample) {
    case 8:
        for (int64_t i = 0; i < count; ++i) {
            // The clamp matters at full scale: 1.0 gives 128 + 128 = 256, which would wrap to 0 as
            // a byte; it is stored as 255.
            raw[i] = static_cast<uint8_t>(std::clamp(RoundToInt(in[i] * 128.0) + 128, 0, 255));
        }
        break;
    case 16:
        for (int64_t i = 0; i < count; ++i) {
            const auto v = static_cast<int16_t>(std::clamp(RoundToInt(in[i] * 32767.0), -32768, 32767));
            std::memcpy(raw + 2 * i, &v, 2);
        }
        break;
    case 24:
        for (int64_t i = 0; i < count; ++i) {
            Store24(raw + 3 * i, FloatToInt24(in[i]));
        }
        break;
    case 32:
        if (IsFloat32(format)) {
            std::memcpy(raw, in, static_cast<size_t>(count) * 4);
        } else {
            for (int64_t i = 0; i < count; ++i) {
                const int32_t v = FloatToInt32(in[i]);
                std::memcpy(raw + 4 * i, &v, 4);
            }
        }
        break;
    default:
        break;
    }
}

int64_t MixPCMBuffers(uint8_t* dest, const uint8_t* other, const WAVEFORMATEX& format, int64_t bytes) {
    const int size = BytesPerSample(format.wBitsPerSample);
    const int64_t count = bytes / size;
    int64_t silenced = 0;
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* d = dest + i * size;
        const uint8_t* o = other + i * size;
        switch (format.wBitsPerSample) {
        // Both offsets of 128 come off before adding and one goes back: 200 and 100 give 300 - 256
        // + 128 = 172.
        case 8:
            *d = static_cast<uint8_t>(std::clamp(RoundToInt(double(*d) + *o - 256) + 128, 0, 255));
            break;
        case 16: {
            // The sum is formed as int, so 30000 + 10000 reaches the clamp as 40000 and is stored
            // as 32767.
            const auto v = static_cast<int16_t>(std::clamp(Load16(d) + Load16(o), -32768, 32767));
            std::memcpy(d, &v, 2);
            break;
        }
        case 24:
            Store24(d, FloatToInt24(Int24ToFloat(d) + Int24ToFloat(o)));
            break;
        case 32:
            if (IsFloat32(format)) {
                float ab[2];
                std::memcpy(&ab[0], d, 4);
                std::memcpy(&ab[1], o, 4);
                // Both inputs are cleaned before adding, since one NaN would spoil the sum; a
                // single output sample can therefore add two to the count.
                silenced += SilenceNonFinite(ab, 2);
                const float sum = ab[0] + ab[1];
                std::memcpy(d, &sum, 4);
            } else {
                // The sum is taken in double because two 32-bit values can overflow an int32_t.
                const int32_t v =
                    FloatToInt32(static_cast<float>((double(Load32(d)) + Load32(o)) * kInt32Scale));
                std::memcpy(d, &v, 4);
            }
            break;
        default:
            return silenced;
        }
    }
    return silenced;
}
