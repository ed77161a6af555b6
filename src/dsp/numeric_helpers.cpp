/*
 * Converts levels, times and pitches between their units, on top of a few power and hyperbolic
 * routines. The general powers go through log2 and exp2 once the cases with a direct answer are
 * dealt with. Milliseconds pass through seconds on their way to timecents and back. No routine
 * keeps state, so calls may come in any order.
 */
#include "dsp/numeric_helpers.h"

#include <cstdlib>

namespace {

// Constants kept at single precision, as the pitch conversions have always used them.
const double kLn2Over12 = static_cast<float>(0.057762265046662109118); // ln 2 / 12
const double kLowestNoteHz = 6.875f;
const double kInvLowestNoteHz = static_cast<float>(1.0 / 6.875);
const double kSemitoneRatio = static_cast<float>(1.0594630943592952646); // 2^(1/12)

const float kLn10 = 2.30258509299404568402f;
const float kNoTimecents = -13160.0f;

double ExpLog(double base, double exponent) {
    return std::exp2(exponent * std::log2(base));
}

} // namespace

double IntPower(double base, int32_t exponent) {
    double y = 1.0;
    double b = base;
    // Negating in unsigned arithmetic also holds for the lowest int32_t, whose magnitude has no
    // signed form. The loop then squares b per bit: exponent 5 (binary 101) multiplies y by base
    // and base^4.
    uint32_t e = exponent < 0 ? 0u - static_cast<uint32_t>(exponent) : static_cast<uint32_t>(exponent);
    while (e != 0) {
        if (e & 1u)
            y *= b;
        e >>= 1;
        b *= b;
    }
    return exponent < 0 ? 1.0 / y : y;
}

double Power(double base, double exponent) {
    if (exponent == 0)
        return 1.0;
    if (base == 0 && exponent > 0)
        return 0.0;
    // Whole exponents avoid the logarithm, so a negative base works: Power(-2, 3) is -8, where
    // ExpLog would give NaN.
    if (std::abs(exponent) <= 2147483647.0 && Frac(exponent) == 0)
        return IntPower(base, FastTrunc(exponent));
    return ExpLog(base, exponent);
}

double PowerExp(double base, double exponent) {
    if (exponent == 0)
        return 1.0;
    if (base == 0 && exponent > 0)
        return 0.0;
    return ExpLog(base, exponent);
}

void SinCos(double angle, double& sinValue, double& cosValue) {
    sinValue = std::sin(angle);
    cosValue = std::cos(angle);
}

double Tan(double x) {
    if (x == 0)
        return 0.0;
    return std::sin(x) / std::cos(x);
}

double Sinh(double x) {
    const double h = 0.5 * std::exp(x);
    if (h == 0)
        return 0.0;
    return h - 0.25 / h;
}

// With h = e^x / 2, k = 0.25 gives cosh and k = -0.25 gives sinh.
double HyperbolicPart(double k, double x) {
    const double h = 0.5 * std::exp(x);
    if (h == 0)
        return h;
    return h + k / h;
}

float AmpToDB(float x) {
    // The threshold lies just under 0.001, which is -60 dB, so the floor joins the curve without a
    // jump.
    if (static_cast<double>(x) < 0.000999999814666808)
        return -60.0f;
    return static_cast<float>(20.0 * Log10(x));
}

float DBToAmp(float x) {
    return std::exp(x * 0.05f * kLn10);
}

double ParamToGain(double x) {
    const double a = std::abs(x);
    if (a < 0.000999)
        return 0.0;
    // Full scale is 0 dB and the range spans 60 dB: 0.5 gives -30 dB, a gain of about 0.032.
    const double gain = DBToAmp(static_cast<float>(60.0 * a - 60.0));
    return x < 0 ? -gain : gain;
}

float SecondsToTimecents(float x) {
    if (x <= 0)
        return kNoTimecents;
    return 1200.0f * std::log2(x);
}

float MsToTimecents(float x) {
    if (x <= 0)
        return kNoTimecents;
    return SecondsToTimecents(x / 1000.0f);
}

int32_t MsToTimecentsInt(float x) {
    return RoundToInt(MsToTimecents(x));
}

float TimecentsToSeconds(float x) {
    return static_cast<float>(Power(2.0, x * (1.0f / 1200.0f)));
}

float TimecentsToMs(float x) {
    return TimecentsToSeconds(x) * 1000.0f;
}

double NoteToFrequency(double note) {
    // Note -3 is the 6.875 Hz reference, so note 69 lies 72 semitones above it: 6.875 * 64 = 440
    // Hz.
    return kLowestNoteHz * std::exp((note + 3) * kLn2Over12);
}

double FrequencyToNote(double hz) {
    return LogN(kSemitoneRatio, hz * kInvLowestNoteHz) - 3;
}

double PitchRatio(int32_t sampleRate, double note, double period) {
    // A period of 100 samples at 44100 Hz sounds at 441 Hz; for note 81 (880 Hz) the ratio is
    // about 1.995.
    return std::exp2((note - FrequencyToNote(sampleRate / period)) / 12.0);
}
