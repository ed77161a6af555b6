#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A sample that is not a number or is infinite would stay in an effect's state for good (every
// later output NaN) and would reach the driver as such; it is taken as silence. The checks run on
// the audio thread for every block, and over every sample of an apply: they cost a comparison a
// sample, with no branch.

inline float FiniteOrSilence(float value) {
    return std::fabs(value) <= std::numeric_limits<float>::max() ? value : 0.0f;
}

// Sets every value of values[0, count) that is not finite to 0; answers how many were.
int64_t SilenceNonFinite(float* values, int64_t count);

// Silences the values of frames interleaved stereo frames that are not finite; answers how many
// samples of the document the first countedFrames of them held that were not (a mono document's
// sample stands in both channels and counts once).
int64_t SilenceStereoFrames(float* stereo, int64_t frames, int64_t countedFrames, bool mono);
