#pragma once

#include <cstddef>
#include <cstdint>

#include "audiofile/wave_format.h"

// The running state of one resampling pass, zeroed at its start. The history holds, per channel,
// the two input samples that stand before the next chunk's first frame.
struct ResamplerState {
    double LeftHistory[2];
    double RightHistory[2];
    double Position;
};

// Six-point fifth-order polynomial through the points at -2 .. 3, evaluated at x in [0, 1], stored
// into value. T is a double, or a vector of doubles that evaluates several channels or frames at
// once with the same arithmetic, value for value; a vector passes by reference only, which means
// the same to code built with and without wide vector units. Inline: the render and the
// resamplers call it for every sample.
template <typename T>
[[gnu::always_inline]] inline void Interpolate6Points(T& value, const T& x, const T& ym2, const T& ym1,
                                                      const T& y0, const T& y1, const T& y2, const T& y3) {
    const T c1 = 16 * (y1 - ym1) + 2 * (ym2 - y2);
    const T c2 = 16 * (y1 + ym1) - ym2 - 30 * y0 - y2;
    const T c3 = 66 * y1 - 70 * y0 - 33 * y2 + 39 * ym1 + 7 * y3 - 9 * ym2;
    const T c4 = 126 * y0 - 124 * y1 + 61 * y2 - 64 * ym1 - 12 * y3 + 13 * ym2;
    const T c5 = 50 * (y1 - y0) + 25 * (ym1 - y2) + 5 * (y3 - ym2);
    value = y0 + (0.04166666666 * x) * (c1 + x * (c2 + x * (c3 + x * (c4 + x * c5))));
}

inline double Interpolate6(double x, double ym2, double ym1, double y0, double y1, double y2, double y3) {
    double value = 0;
    Interpolate6Points(value, x, ym2, ym1, y0, y1, y2, y3);
    return value;
}

// Resamples the interleaved samples of input (format of target, rate sourceRate) into output at
// the target rate, consuming bytesToConsume bytes. Input must hold three frames beyond them; the
// fractional position and the history carry into the next call through state.
bool ResampleBlock(const void* input, void* output, uint32_t sourceRate, const WAVEFORMATEX& target,
                   size_t bytesToConsume, ResamplerState& state, size_t& outputBytes);
