#pragma once

// Free numeric routines used per sample by the processing code and by every float-to-integer
// conversion of the program. None allocates. The integer routines expect arguments inside the
// 32-bit range; the logarithms expect positive arguments.

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- Rounding and truncation --------------------------------------------------------------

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

// ---- Powers, logarithms and trigonometry --------------------------------------------------

double IntPower(double base, int32_t exponent);
double Power(double base, double exponent);
double PowerExp(double base, double exponent);
inline double Log2(double x) {
    return std::log2(x);
}
inline double Log2Double(double x) {
    return std::log2(x);
}
inline double Log10(double x) {
    return std::log2(x) * 0.30102999566398119523;
}
inline double LogN(double base, double x) {
    return std::log2(x) / std::log2(base);
}
void SinCos(double angle, double& sinValue, double& cosValue);
double Tan(double x);
inline double Tan2(double x) {
    return std::tan(x);
}
inline double Cotan(double x) {
    return 1.0 / std::tan(x);
}
inline double Cotan2(double x) {
    return 1.0 / std::tan(x);
}
double Sinh(double x);
double HyperbolicPart(double k, double x);

// ---- Levels, time and pitch ---------------------------------------------------------------

float AmpToDB(float x);
float DBToAmp(float x);
double ParamToGain(double x);
float SecondsToTimecents(float x);
float MsToTimecents(float x);
int32_t MsToTimecentsInt(float x);
float TimecentsToSeconds(float x);
float TimecentsToMs(float x);
double NoteToFrequency(double note);
double FrequencyToNote(double hz);
double PitchRatio(int32_t sampleRate, double note, double period);
inline double ScaledNoteFrequency(double note, double factor) {
    return NoteToFrequency(note) * factor;
}

// ---- Ranges and guards --------------------------------------------------------------------

inline double MapRange(double value, double inMin, double inMax, double outMin, double outMax) {
    if (inMax == inMin)
        return outMin;
    return outMin + (outMax - outMin) * (value - inMin) / (inMax - inMin);
}

// Min is tested first, so with min > max a value below min becomes min.
inline void LimitDouble(double& x, double min, double max) {
    if (x < min)
        x = min;
    else if (x > max)
        x = max;
}

inline void LimitSmallInt(int16_t& x, int16_t min, int16_t max) {
    if (x < min)
        x = min;
    else if (x > max)
        x = max;
}

// Flushes every magnitude below 2^-1015 (denormals included) to 0: the top eight exponent
// bits are all zero there.
inline void KillDenormal(double& x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    if ((bits & 0x7F80000000000000ULL) == 0)
        x = 0.0;
}

// The identity transform of a value.
inline void KeepValue(double&) {}
