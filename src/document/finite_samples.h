#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A sample that is not a number or is infinite would stay in an effect's state for good (every
// later output NaN) and would reach the driver as such; it is taken as silence. A comparison that
// NaN fails, with no branch, so that the loops over a block vectorise: they run on the audio thread.
inline float FiniteOrSilence(float value) {
    return std::fabs(value) <= std::numeric_limits<float>::max() ? value : 0.0f;
}

// Sets every value of values[0, count) that is not finite to 0; answers how many were.
inline int64_t SilenceNonFinite(float* values, int64_t count) {
    int64_t silenced = 0;
    for (int64_t i = 0; i < count; ++i) {
        const bool finite = std::fabs(values[i]) <= std::numeric_limits<float>::max();
        silenced += finite ? 0 : 1;
        values[i] = finite ? values[i] : 0.0f;
    }
    return silenced;
}
