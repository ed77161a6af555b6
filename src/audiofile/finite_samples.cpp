/*
 * Replaces NaN and infinite floats in a buffer with zero, in place, and counts them. The other two
 * functions only decide which part of a buffer goes through SilenceNonFinite and how its count is
 * reported.
 */
#include "audiofile/finite_samples.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int64_t SilenceNonFinite(float* values, int64_t count) {
    int64_t silenced = 0;
    int64_t i = 0;
#if defined(__SSE2__)
    // Four at a time: a NaN fails the comparison as an infinity does, and the mask it leaves
    // clears the value.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 largest = _mm_set1_ps(std::numeric_limits<float>::max());
    for (; i + 4 <= count; i += 4) {
        const __m128 v = _mm_loadu_ps(values + i);
        const __m128 finite = _mm_cmple_ps(_mm_and_ps(v, magnitude), largest);
        const auto mask = static_cast<unsigned>(_mm_movemask_ps(finite));
        if (mask != 0xFu) {
            _mm_storeu_ps(values + i, _mm_and_ps(v, finite));
            // Each clear mask bit is one silenced value: mask 0b1011 has three bits set and adds 4
            // - 3 = 1.
            silenced += 4 - std::popcount(mask);
        }
    }
#endif
    // Takes the last zero to three values after the SSE2 loop, or all of them without SSE2.
    for (; i < count; ++i) {
        const bool finite = std::fabs(values[i]) <= std::numeric_limits<float>::max();
        silenced += finite ? 0 : 1;
        values[i] = finite ? values[i] : 0.0f;
    }
    return silenced;
}

int64_t SilenceNonFiniteSamples(float* samples, int64_t bytes, const WAVEFORMATEX& format) {
    return IsFloat32(format) ? SilenceNonFinite(samples, bytes / 4) : 0;
}

int64_t SilenceStereoFrames(float* stereo, int64_t frames, int64_t countedFrames, bool mono) {
    const int64_t counted = std::clamp<int64_t>(countedFrames, 0, frames);
    const int64_t silenced = SilenceNonFinite(stereo, 2 * counted);
    // The frames past the counted ones are silenced too, but their number is dropped.
    SilenceNonFinite(stereo + 2 * counted, 2 * (frames - counted));
    return mono ? silenced / 2 : silenced;
}
