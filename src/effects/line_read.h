#pragma once

#include "platform/rounding.h"

#include <cstdint>
#include <vector>

// A read position of a ring of Size samples brought into 0 <= Pos < Size.
inline double IntoLine(double Pos, uint32_t Size) {
    while (Pos < 0) {
        Pos += Size;
    }
    while (Pos >= Size) {
        Pos -= Size;
    }
    return Pos;
}

// The line's value between two samples at Pos (inside the line), read linearly; the sample after
// the last is the first.
inline double ReadInterpolated(const std::vector<double>& Line, double Pos) {
    const auto i = static_cast<std::size_t>(FastTrunc2(Pos));
    const double t = Frac2(Pos);
    const std::size_t j = i + 1 == Line.size() ? 0 : i + 1;
    return (1 - t) * Line[i] + t * Line[j];
}
