/*
 * Changes the sample rate of interleaved mono or stereo audio, one chunk at a time. ResampleBlock
 * steps a fractional read position through the input and computes each output sample from six
 * neighbouring input frames, while Codec converts between stored bytes and doubles. The last two
 * frames and the leftover position go into ResamplerState, so consecutive chunks join without a
 * seam if the same state is passed on in order.
 */
#include "audiofile/resampler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "audiofile/sample_convert.h"
#include "dsp/numeric_helpers.h"

namespace {

// Samples enter and leave the interpolation in the scale of their own format.
struct Codec {
    int bits;
    bool integer32;

    double Read(const uint8_t* p) const {
        switch (bits) {
        case 8:
            return int(*p) - 128;
        case 16: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 24:
            return Int24ToFloat(p);
        default:
            if (integer32) {
                int32_t v;
                std::memcpy(&v, p, 4);
                return v * (1.0 / 2147483648.0);
            }
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
    }

    // The polynomial can overshoot its input points, so the 8-bit and 16-bit cases clamp before
    // the integer cast, which would otherwise wrap a loud peak to the opposite sign.
    void Write(uint8_t* p, double v) const {
        switch (bits) {
        case 8:
            *p = uint8_t(RoundToInt(std::clamp(v + 128, 0.0, 255.0)));
            break;
        case 16: {
            const auto s = int16_t(RoundToInt(std::clamp(v, -32768.0, 32767.0)));
            std::memcpy(p, &s, 2);
            break;
        }
        case 24: {
            const int32_t s = FloatToInt24(float(v));
            p[0] = uint8_t(s);
            p[1] = uint8_t(s >> 8);
            p[2] = uint8_t(s >> 16);
            break;
        }
        default:
            if (integer32) {
                const int32_t s = DoubleToInt32(v);
                std::memcpy(p, &s, 4);
            } else {
                const float f = float(v);
                std::memcpy(p, &f, 4);
            }
        }
    }
};

} // namespace

bool ResampleBlock(const void* input, void* output, uint32_t sourceRate, const WAVEFORMATEX& target,
                   size_t bytesToConsume, ResamplerState& state, size_t& outputBytes) {
    outputBytes = 0;
    const int channels = target.nChannels;
    // Other channel counts yield success with no output and leave state untouched.
    if (channels != 1 && channels != 2)
        return true;
    const Codec codec{target.wBitsPerSample, target.wFormatTag == WAVE_FORMAT_PCM};
    const size_t sampleBytes = size_t(BytesPerSample(codec.bits));
    const size_t frameBytes = sampleBytes * size_t(channels);
    const auto* in = static_cast<const uint8_t*>(input);
    auto* out = static_cast<uint8_t*>(output);
    const int64_t frames = int64_t(bytesToConsume / frameBytes);
    // Input frames advanced per output frame: 44100 to 48000 gives 0.91875.
    const double step = double(sourceRate) / double(target.nSamplesPerSec);
    double* history[2] = {state.LeftHistory, state.RightHistory};

    // Frames -1 and -2 of this chunk come from the history, the rest from the input.
    auto sample = [&](int64_t frame, int channel) {
        // Frame -1 maps to index 0 and frame -2 to index 1.
        if (frame < 0)
            return history[channel][-frame - 1];
        return codec.Read(in + size_t(frame) * frameBytes + size_t(channel) * sampleBytes);
    };

    double p = state.Position;
    size_t written = 0;
    while (p < double(frames)) {
        // At an exact odd p this gives p - 1 with a fraction of 1; the polynomial then lands on
        // y1, the same point.
        const int64_t i = FastFloor2(p);
        const double x = p - double(i);
        for (int c = 0; c < channels; ++c) {
            // For the last frame of the chunk this reads up to i + 3, which is why the input must
            // hold three frames beyond the consumed ones.
            const double v = Interpolate6(x, sample(i - 2, c), sample(i - 1, c), sample(i, c),
                                          sample(i + 1, c), sample(i + 2, c), sample(i + 3, c));
            codec.Write(out + written, v);
            written += sampleBytes;
        }
        p += step;
    }
    // Both values are read before either is stored: with a one-frame chunk, beforeLast is the old
    // history[c][0]. An empty chunk leaves the history as it was.
    for (int c = 0; c < channels; ++c) {
        const double last = sample(frames - 1, c);
        const double beforeLast = sample(frames - 2, c);
        history[c][0] = last;
        history[c][1] = beforeLast;
    }
    // Rebases the position to the next chunk. Four frames at step 0.91875 from position 0 give
    // five output frames, ending at 4.59375, so the next chunk starts at 0.59375.
    state.Position = p - double(frames);
    outputBytes = written;
    return true;
}
