#pragma once

// Rounding and truncation of doubles to 32-bit integers as the processor does them; every
// float-to-integer conversion of the program goes through these. Arguments must lie inside the
// 32-bit range.

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Nearest integer, ties to even (the processor's default rounding).
inline int32_t RoundToInt(double x) {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(x));
#else
    return static_cast<int32_t>(std::lrint(x));
#endif
}
inline int32_t RoundToInt2(double x) {
    return RoundToInt(x);
}
inline int32_t RoundToInt3(double x) {
    return RoundToInt(x);
}

// Truncation toward zero, exact: round to nearest, then step back toward zero when the
// rounding went past x.
inline int32_t TruncInt(double x) {
    const int32_t r = RoundToInt(x);
    if (r < 0 && x > r)
        return r + 1;
    if (r >= 0 && x < r)
        return r - 1;
    return r;
}
inline int32_t TruncInt2(double x) {
    return TruncInt(x);
}

inline int32_t FastTrunc(double x) {
    return static_cast<int32_t>(x);
}
inline int32_t FastTrunc2(double x) {
    return FastTrunc(x);
}

// Fractional part carrying the sign of x.
inline double Frac(double x) {
    return x - FastTrunc(x);
}
inline double Frac2(double x) {
    return Frac(x);
}

inline int32_t FloorInt(double x) {
    return FastTrunc(x) - (Frac(x) < 0 ? 1 : 0);
}

// One rounding of x - 0.5: the floor of every non-integer; an exact odd integer n gives n - 1,
// so the caller's interpolation weight x - result is then 1.0 (same sample value either way).
inline int32_t FastFloor(double x) {
    return RoundToInt(x - 0.5);
}
inline int32_t FastFloor2(double x) {
    return FastFloor(x);
}

// Moves every non-integer away from zero; an exact even integer stays, an odd one moves one
// further away from zero.
inline int32_t FastRoundUp(double x) {
    return RoundToInt(x >= 0 ? x + 0.5 : x - 0.5);
}

// +1 when x > 0, otherwise -1 (zero gives -1).
inline int8_t SignOf(double x) {
    return x > 0 ? 1 : -1;
}
inline int16_t SignOfSmall(double x) {
    return x > 0 ? 1 : -1;
}
