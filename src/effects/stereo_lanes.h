#pragma once

#include <cstring>

// The left and right values of a frame as one pair that each arithmetic instruction works on at
// once. Every operation acts on each lane as it would on a double of its own, so a filter run on
// pairs gives the same values as one run channel by channel, and its states stay in registers.
using TStereoLanes = double __attribute__((vector_size(16)));

inline TStereoLanes LoadFrame(const double* Frame) {
    TStereoLanes lanes;
    std::memcpy(&lanes, Frame, sizeof lanes);
    return lanes;
}

inline void StoreFrame(double* Frame, TStereoLanes Lanes) {
    std::memcpy(Frame, &Lanes, sizeof Lanes);
}
