#pragma once

#include "platform/rounding.h"

#include <array>

// The cross-fade window of the filter loop: 1 - (1 - t)^5 for t in 0..1, from a table of 4001
// steps built once at start-up in single precision. Zeros before the window and ones after it
// let an index a little outside 0..1 still find a value.
inline constexpr int kXFilterWindowSteps = 4000;
inline constexpr int kXFilterWindowZeros = 1000;
inline constexpr int kXFilterWindowOnes = 2000;
inline constexpr int kXFilterWindowLength =
    kXFilterWindowZeros + kXFilterWindowSteps + 1 + kXFilterWindowOnes;

extern const std::array<double, kXFilterWindowLength> gXFilterWindow;

// Inline: the filter loop looks the window up for every filter at every sample.
inline double XFilterWindow(double t) {
    return gXFilterWindow[kXFilterWindowZeros + RoundToInt3(kXFilterWindowSteps * t)];
}
