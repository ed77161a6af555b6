#pragma once

// Free numeric routines used per sample by the processing code, together with the rounding
// routines that the drawing code shares (platform/rounding.h). None allocates. The logarithms
// expect positive arguments.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/rounding.h"

// Single-precision constants the filters and oscillators are tuned with (the float roundings
// of the exact values).
inline constexpr double kPiSingle = 3.1415927410125732;
inline constexpr double kTwoPiSingle = 6.2831854820251465;
inline constexpr double kHalfPiSingle = 1.5707963705062866;
inline constexpr double kSqrt2Single = 1.4142135381698608;
inline constexpr double kInv22050 = 4.5351473e-05;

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
