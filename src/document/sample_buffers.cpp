/*
 * Measures and alters blocks of interleaved float samples, working in place where it alters them.
 * Most per-channel operations go through two small templates that hand each sample to a lambda
 * with its channel number, which picks the left or right parameter. Nothing is kept between calls:
 * fades take the block's offset within the whole fade, and sums and the random generator are
 * passed in by reference, so a long range can be processed block by block.
 */
#include "document/sample_buffers.h"

#include <algorithm>
#include <cmath>

#include "audiofile/finite_samples.h"
#include "dsp/numeric_helpers.h"
#include "platform/random.h"

namespace {

// Runs op(sample, channel 0 or 1, frame index) over every sample of the block.
template <class Sample, class Op> void ForEachFrame(Sample* buffer, int64_t frames, int channels, Op op) {
    // Any channel count other than 1 is walked as stereo, so the buffer must then hold two samples
    // per frame. In mono op sees only channel 0, and the callers' right-hand parameters have no
    // effect.
    if (channels == 1) {
        for (int64_t i = 0; i < frames; ++i) {
            op(buffer[i], 0, i);
        }
        return;
    }
    for (int64_t i = 0; i < frames; ++i) {
        op(buffer[2 * i], 0, i);
        op(buffer[2 * i + 1], 1, i);
    }
}

// Runs op(sample, channel 0 or 1) over every sample of the block.
template <class Sample, class Op> void ForEachSample(Sample* buffer, int64_t frames, int channels, Op op) {
    ForEachFrame(buffer, frames, channels, [&op](Sample& x, int c, int64_t) { op(x, c); });
}

bool SilentFrame(const float* frame, int channels) {
    for (int c = 0; c < channels; ++c) {
        // The comparison is exact, with no threshold: the faintest nonzero sample ends a silent
        // run.
        if (FiniteOrSilence(frame[c]) != 0.0f) {
            return false;
        }
    }
    return true;
}

} // namespace

void FindBufferPeak(const float* buffer, int64_t count, int mode, float& leftPeak, float& rightPeak) {
    leftPeak = 0;
    rightPeak = 0;
    // Here count is in samples, not frames. Mode 2 reads them as left and right pairs, so 0.5,
    // -0.8, -0.6, 0.1 gives 0.6 and 0.8; in other modes all samples count towards the left peak
    // and the right one stays 0.
    if (mode == 2) {
        for (int64_t i = 0; i + 1 < count; i += 2) {
            leftPeak = std::max(leftPeak, FiniteOrSilence(std::fabs(buffer[i])));
            rightPeak = std::max(rightPeak, FiniteOrSilence(std::fabs(buffer[i + 1])));
        }
        return;
    }
    for (int64_t i = 0; i < count; ++i) {
        leftPeak = std::max(leftPeak, FiniteOrSilence(std::fabs(buffer[i])));
    }
}

void ScaleBuffer(float* buffer, int64_t count, float factor) {
    for (int64_t i = 0; i < count; ++i) {
        buffer[i] *= factor;
    }
}

void ScaleFrames(float* buffer, int64_t frames, int channels, float left, float right) {
    const float gain[2] = {left, right};
    ForEachSample(buffer, frames, channels, [&](float& x, int c) { x *= gain[c]; });
}

void QuantizeFrames(float* buffer, int64_t frames, int channels, float left, float right) {
    const float step[2] = {left, right};
    ForEachSample(buffer, frames, channels, [&](float& x, int c) {
        // A step of 0 leaves the channel as it is and avoids a division by zero. With a step of
        // 0.25, 0.6 becomes 2.4 steps, rounds to 2 and is stored as 0.5.
        if (step[c] != 0.0f) {
            x = step[c] * static_cast<float>(RoundToInt(static_cast<double>(x) / step[c]));
        }
    });
}

void InvertFrames(float* buffer, int64_t frames, int channels) {
    ForEachSample(buffer, frames, channels, [](float& x, int) { x = -x; });
}

void ReverseFrames(float* buffer, int64_t frames, int channels) {
    // Whole frames are swapped, so left and right keep their places; the middle frame of an odd
    // count stays put. Only this block is reversed, so a longer range also needs its blocks taken
    // in reverse order.
    for (int64_t a = 0, b = frames - 1; a < b; ++a, --b) {
        std::swap_ranges(buffer + a * channels, buffer + (a + 1) * channels, buffer + b * channels);
    }
}

void OffsetFrames(float* buffer, int64_t frames, int channels, float left, float right) {
    const float offset[2] = {left, right};
    ForEachSample(buffer, frames, channels, [&](float& x, int c) { x += offset[c]; });
}

void SumFrames(const float* buffer, int64_t frames, int channels, double& left, double& right) {
    // Starts from the caller's values, so totals carry over from block to block and must be set
    // before the first one.
    double sum[2] = {left, right};
    ForEachSample(buffer, frames, channels, [&](const float& x, int c) { sum[c] += FiniteOrSilence(x); });
    left = sum[0];
    right = sum[1];
}

void FadeFrames(float* buffer, int64_t frames, int channels, int64_t first, int64_t length,
                const TFadeLevels& levels) {
    const double l = static_cast<double>(std::max<int64_t>(length, 1));
    const double start[2] = {levels.LeftStart, levels.RightStart};
    const double step[2] = {(levels.LeftEnd - static_cast<double>(levels.LeftStart)) / l,
                            (levels.RightEnd - static_cast<double>(levels.RightStart)) / l};
    ForEachFrame(buffer, frames, channels, [&](float& x, int c, int64_t i) {
        // A fade from 1 to 0 over 1000 frames scales frame 250 of a block with first = 500 by
        // 0.25. The last frame, at length - 1, is still one step short of the end level.
        x *= static_cast<float>(start[c] + step[c] * static_cast<double>(first + i));
    });
}

void CrossFadeFrames(float* buffer, const float* source, int64_t frames, int channels, int64_t first,
                     int64_t length, int smoothness) {
    const double l = static_cast<double>(std::max<int64_t>(length, 1));
    for (int64_t i = 0; i < frames; ++i) {
        double w = static_cast<double>(first + i) / l;
        // Each pass squares the weight, so the source comes in later: halfway, 0.5 becomes 0.0625
        // with a smoothness of 2. The two weights still add up to 1.
        for (int s = 0; s < smoothness; ++s) {
            w *= w;
        }
        for (int c = 0; c < channels; ++c) {
            float& x = buffer[i * channels + c];
            x = static_cast<float>(x * (1.0 - w) + source[i * channels + c] * w);
        }
    }
}

int64_t LeadingSilentFrames(const float* buffer, int64_t frames, int channels) {
    int64_t n = 0;
    // An entirely silent block returns frames, here and in TrailingSilentFrames, so adding the two
    // results would count it twice.
    while (n < frames && SilentFrame(buffer + n * channels, channels)) {
        ++n;
    }
    return n;
}

int64_t TrailingSilentFrames(const float* buffer, int64_t frames, int channels) {
    int64_t n = 0;
    while (n < frames && SilentFrame(buffer + (frames - 1 - n) * channels, channels)) {
        ++n;
    }
    return n;
}

void AddNoiseFrames(float* buffer, int64_t frames, int channels, float left, float right,
                    RandomGenerator& random) {
    const float amount[2] = {left, right};
    ForEachSample(buffer, frames, channels, [&](float& x, int c) {
        // A draw of 0.75 adds half of amount. Each sample takes its own draw, left before right,
        // and an amount of 0 still uses one up.
        x += amount[c] * static_cast<float>(2.0 * random.NextDouble() - 1.0);
    });
}
