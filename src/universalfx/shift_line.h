#pragma once

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Samples of a delay line for a length in samples: rounded, at least 1 and at most maxLength
// (a value that is not a number gives 1), so that no length reaches outside its line.
inline int32_t LineSamples(double samples, int32_t maxLength) {
    if (!(samples >= 1.0))
        return 1;
    if (samples >= maxLength)
        return maxLength;
    return RoundToInt3(samples);
}

// A short ring that delays one channel by its length (a length of 1 delays by one sample), for
// the shift that offsets one channel of a section against the other.
class TShiftLine {
public:
    // A zeroed ring that takes lengths up to maxLength.
    void Allocate(int32_t maxLength) { Line.assign(static_cast<size_t>(maxLength) + 1, 0.0); }
    void Free() { Line = {}; }
    void Clear() { std::fill(Line.begin(), Line.end(), 0.0); }
    // The position restarts when the new length no longer holds it.
    void SetLength(int32_t length) {
        Length = length;
        if (Pos >= Length)
            Pos = 0;
    }
    // The sample written Length steps ago; stores value in its place.
    double Step(double value) {
        const double out = Line[Pos];
        Line[Pos] = value;
        if (++Pos >= Length)
            Pos = 0;
        return out;
    }

    std::vector<double> Line;
    int32_t Length = 1;
    int32_t Pos = 0;
};

// Sets a pair of shift lines for a shift in milliseconds: a positive shift delays the right
// channel, a negative one the left, by the shift in samples (at most maxLength); the other line
// and every shift below 0.05 ms delay by one sample.
void SetShiftLines(TShiftLine& left, TShiftLine& right, double shiftMs, int32_t samplesPerMs,
                   int32_t maxLength);
