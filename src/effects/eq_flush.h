#pragma once

#include "effects/stereo_lanes.h"

#include <cmath>

// The equalisers' flush: a value whose magnitude is not at least 1e-7, not-a-number included,
// becomes 0, so that neither a denormal tail nor a NaN stays in a filter's state.
inline double FlushSmall(double Value) {
    return std::abs(Value) >= 1e-7 ? Value : 0.0;
}

inline TStereoLanes FlushSmall(TStereoLanes Value) {
    const TStereoLanes zero{};
    const TStereoLanes least{1e-7, 1e-7};
    const TStereoLanes magnitude = Value < zero ? -Value : Value;
    return magnitude >= least ? Value : zero;
}
