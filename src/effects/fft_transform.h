#pragma once

#include <cstdint>

// A radix-2 transform of N = 2^Bits complex values: the source copied into the target in
// bit-reversed order, then butterflies whose twiddle factors follow a sine recurrence. It
// computes sum x[n] e^(i Angle k n / N): Angle 2 pi is the forward transform of the effect
// units, -2 pi the inverse (unscaled; the caller applies 1/N). Source and target must differ.
void RadixTwoTransform(const double* SourceRe, const double* SourceIm, double* Re, double* Im, int32_t Bits,
                       double Angle);
