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

// Six-point fifth-order polynomial through the points at -2 .. 3, evaluated at x in [0, 1].
double Interpolate6(double x, double ym2, double ym1, double y0, double y1, double y2, double y3);

// Resamples the interleaved samples of input (format of target, rate sourceRate) into output at
// the target rate, consuming bytesToConsume bytes. Input must hold three frames beyond them; the
// fractional position and the history carry into the next call through state.
bool ResampleBlock(const void* input, void* output, uint32_t sourceRate, const WAVEFORMATEX& target,
                   size_t bytesToConsume, ResamplerState& state, size_t& outputBytes);
