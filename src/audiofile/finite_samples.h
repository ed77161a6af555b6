#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "audiofile/wave_format.h"

// A sample that is not a number or is infinite would stay in an effect's state for good (every
// later output NaN), would reach the driver as such, would be spread over its neighbours by a
// resampling and has no integer to become; it is taken as silence. The checks run on the audio
// thread for every block, and over every sample of an apply: they cost a comparison a sample, with
// no branch.

inline float FiniteOrSilence(float value) {
    return std::fabs(value) <= std::numeric_limits<float>::max() ? value : 0.0f;
}

// Sets every value of values[0, count) that is not finite to 0; answers how many were.
int64_t SilenceNonFinite(float* values, int64_t count);

// The same over bytes of samples in format, which begin at samples: only a float format holds
// values that are not finite, and nothing else is changed.
int64_t SilenceNonFiniteSamples(float* samples, int64_t bytes, const WAVEFORMATEX& format);

// Silences the values of frames interleaved stereo frames that are not finite; answers how many
// samples of the document the first countedFrames of them held that were not (a mono document's
// sample stands in both channels and counts once).
int64_t SilenceStereoFrames(float* stereo, int64_t frames, int64_t countedFrames, bool mono);
