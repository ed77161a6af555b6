/*
 * Computes coefficients for second-order filter sections. The design methods either fill b0 to a2
 * directly or describe an analog prototype that SetFromAnalog converts, while the concrete filters
 * turn cutoff and resonance into design parameters in UpdateCoefficients. Frequency limits depend
 * on the sample rate and are refreshed in SetContext, so a context must be set before a design
 * that uses them.
 */
#include "dsp/filters/biquad_filters.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>

TBiquadFilter1Base::TBiquadFilter1Base() {
    SetRanges(0.01, 256.0, 0.01, 265.0);
}

void TBiquadFilter1Base::SetContext(TDSPContext* ctx) {
    TDSPCustomFilter::SetContext(ctx);
    // The factors are single-precision values widened to double, so they differ slightly from the
    // double literals 0.2 and 0.4; swapping those in would shift the coefficients.
    FormantScale = Context->SampleRate * static_cast<double>(0.2f);
    MaxDesignFreq = Context->SampleRate * static_cast<double>(0.4f);
}

void TBiquadFilter1Base::Reset() {
    TDSPCustomFilter::Reset();
    State.Clear();
}

double TBiquadFilter1Base::PrewarpLow(double f) const {
    // The limit of 0.4 of the rate keeps the angle clear of a quarter turn, where the tangent
    // grows without bound.
    return std::tan(std::min(f, MaxDesignFreq) * PiOverRate);
}

double TBiquadFilter1Base::PrewarpHigh(double f) const {
    // The tangent of the complementary angle is the reciprocal of PrewarpLow's, so this value
    // falls as the frequency rises.
    return std::tan(kHalfPiSingle - std::min(f, MaxDesignFreq) * PiOverRate);
}

// Bilinear transform of (B0 + B1 s + B2 s^2) / (A0 + A1 s + A2 s^2) with s = (1 - z^-1) / (1 +
// z^-1). Dividing by A0 + A1 + A2 makes the leading denominator coefficient 1, so that sum may not
// be 0. a1 and a2 keep their denominator signs, which means the recursion subtracts them.
void TBiquadFilter1Base::SetFromAnalog(double B0, double B1, double B2, double A0, double A1, double A2) {
    const double o = 1.0 / (A0 + A1 + A2);
    b0 = (B0 + B1 + B2) * o;
    b1 = 2.0 * (B0 - B2) * o;
    b2 = (B0 - B1 + B2) * o;
    a1 = 2.0 * (A0 - A2) * o;
    a2 = (A0 - A1 + A2) * o;
}

// The gain is a at zero frequency and 1 at Nyquist; q may not be 0.
void TBiquadFilter1Base::DesignLowShelf(double f, double q, double a, double rate) {
    const double g = std::tan(kTwoPiSingle * f / rate * 0.5);
    const double s = std::sqrt(2.0 * a);
    const double t = 1.0 / (1.0 + g / q + g * g);
    b0 = (1.0 + s * g + a * g * g) * t;
    b1 = 2.0 * (a * g * g - 1.0) * t;
    b2 = (1.0 - s * g + a * g * g) * t;
    a1 = 2.0 * (g * g - 1.0) * t;
    a2 = (1.0 - g / q + g * g) * t;
}

void TBiquadFilter1Base::DesignHighShelf(double f, double q, double a, double rate) {
    // The low shelf mirrored in frequency: the complementary angle and the negated b1 and a1 move
    // the gain a to Nyquist and leave 1 at zero frequency.
    const double g = std::tan((kPiSingle - kTwoPiSingle * f / rate) * 0.5);
    const double s = std::sqrt(2.0 * a);
    const double t = 1.0 / (1.0 + g / q + g * g);
    b0 = (1.0 + s * g + a * g * g) * t;
    b1 = -2.0 * (a * g * g - 1.0) * t;
    b2 = (1.0 - s * g + a * g * g) * t;
    a1 = -2.0 * (g * g - 1.0) * t;
    a2 = (1.0 - g / q + g * g) * t;
}

void TBiquadFilter1Base::DesignPeak(double f, double q, double boost, double rate, double gain) {
    const double g = std::tan(kTwoPiSingle * f / rate * 0.5);
    // Only the middle term differs between numerator and denominator, so the gain is gain * boost
    // at the centre and plain gain far from it.
    const double u = g * boost / q;
    const double t = 1.0 / (1.0 + g / q + g * g);
    b0 = gain * t * (1.0 + u + g * g);
    b1 = gain * t * 2.0 * (g * g - 1.0);
    b2 = gain * t * (1.0 - u + g * g);
    a1 = t * 2.0 * (g * g - 1.0);
    a2 = t * (1.0 - g / q + g * g);
}

void TBiquadFilter1Base::DesignLowPass1(double f) {
    const double w = PrewarpLow(f);
    SetFromAnalog(w, 0, 0, w, 1, 0);
}

void TBiquadFilter1Base::DesignHighPass1(double f) {
    const double w = PrewarpLow(f);
    SetFromAnalog(0, 1, 0, w, 1, 0);
}

void TBiquadFilter1Base::DesignShelf1(double f) {
    const double w = PrewarpLow(f);
    SetFromAnalog(0, 1, 1, 0, 2 * w, 2);
}

void TBiquadFilter1Base::DesignAllPass1(double f) {
    const double w = PrewarpLow(f);
    // The numerator is the denominator with the sign of s reversed, which keeps the magnitude at 1
    // and changes only the phase.
    SetFromAnalog(1, -w, 0, 1, w, 0);
}

void TBiquadFilter1Base::DesignAllPass2(double f, double g) {
    const double w = PrewarpLow(f);
    SetFromAnalog(w * w + g * g, -2 * w, 1, w * w + g * g, 2 * w, 1);
}

void TBiquadFilter1Base::DesignBandPass(double f, double width, double rate) {
    const double w = PrewarpHigh(f);
    const double k = kTwoPiSingle * width / rate;
    // At the centre w * s has magnitude 1, the outer terms cancel and the gain is 1; it falls to 0
    // at zero frequency and Nyquist.
    SetFromAnalog(0, k * w, 0, 1, k * w, w * w);
}

void TBiquadFilter1Base::DesignNotch(double f) {
    const double w = PrewarpLow(f);
    SetFromAnalog(1, 0, 1, 1, w, 1);
}

void TBiquadFilter1Base::SetIntegrator() {
    b0 = 1.0;
    b1 = 0.0;
    b2 = 0.0;
    // With a1 subtracted in the recursion, -1 adds the previous output to each input, a running
    // sum.
    a1 = -1.0;
    a2 = 0.0;
}

void TBiquadFilter1Base::DesignResonantLowPass(double f, double q) {
    const double w = PrewarpHigh(f);
    // q below 1 would take the root of a negative number. For q = 1.25, m is 0.6 and k is 0.48.
    const double m = std::sqrt(q * q - 1.0) / q;
    const double k = 2.0 * m * (1.0 - m);
    SetFromAnalog(1, 0, 0, 1, k * w, m * w * w);
}

void TBiquadFilter1Base::DesignResonantHighPass(double divisor, double q) {
    const double w = PrewarpHigh(Context->NyquistRate / divisor);
    const double m = std::sqrt(q * q - 1.0) / q;
    const double k = 2.0 * m * (1.0 - m);
    SetFromAnalog(0, 0, 1, m * w * w, k * w, 1);
}

double TBiquadFilter1::DesignCutoff() const {
    // The lower limit is applied last, so it wins over both upper ones.
    return std::max(AtMostNyquist(std::min(Cutoff, 16384.0)), 33.0);
}

double TBiquadFilter1::FormantFrequency(double top) const {
    const double v = std::min(Cutoff, 16384.0) / Context->NyquistRate * FormantScale;
    // Two straight lines that meet at 400 Hz: v = 0 gives 270, 120 gives 400 and 240 gives top.
    // With top 800, v = 180 gives 600.
    const double f = v < 120.0 ? 270.0 + 130.0 * v / 120.0 : 400.0 + (top - 400.0) * (v - 120.0) / 120.0;
    // Below the Nyquist frequency, where the peak's tangent stays finite at every rate.
    return std::min(f, 0.499 * Context->SampleRate);
}

void TBiquadFilter1::DesignVowel(double top, double qPerRes, double boostPerRes) {
    MapResonance();
    const double r = ResValue;
    // With r = 0 the peak has q 2 and boost 6, a centre gain of 1.8; a larger r makes it narrower
    // and higher.
    DesignPeak(FormantFrequency(top), 2.0 + r * qPerRes, 6.0 + r * boostPerRes, Context->SampleRate, 0.3);
}

void TBiquadFilter14PoleEQ1::UpdateCoefficients() {
    MapResonance();
    const double r = ResValue;
    const double f = DesignCutoff();
    // The overall gain rises with resonance as well: about 0.133 at r = 0 and 0.4 at r = 240,
    // where q reaches 21 and boost 14.
    DesignPeak(f, 1.0 + r * 0.0833333, 6.0 + r * 0.0333333, Context->SampleRate,
               0.4 / ((240.0 - r) * 0.0083333 + 1.0));
}

void TBiquadFilter14PoleEQ2::UpdateCoefficients() {
    MapResonance();
    const double f = DesignCutoff();
    // Resonance doesn't enter here; the centre gain stays at 4.5.
    DesignPeak(f, 8.0, 9.0, Context->SampleRate, 0.5);
}

void TBiquadFilter14PoleLP::UpdateCoefficients() {
    MapResonance();
    const double r = ResValue;
    const double f = DesignCutoff();
    const double c = 1.0 / std::tan(f * PiOverRate);
    // The 1.01 keeps m0 above 1 at r = 0, so the next root stays real and m is about 0.1; at r =
    // 240 it is about 0.97.
    const double m0 = std::sqrt(r * 14.0 / 240.0 + 1.01);
    const double m = std::sqrt(m0 * m0 - 1.0) / m0;
    const double k1 = 2.0 * m * (1.0 - m) * c;
    const double k2 = m * c * c;
    const double a0 = 1.0 / (1.0 + k1 + k2);
    b0 = a0;
    // The b values add up to 4 * a0, as does the denominator at zero frequency, so low frequencies
    // pass at gain 1 for any resonance.
    b1 = 2.0 * a0;
    b2 = a0;
    a1 = a0 * (2.0 - 2.0 * k2);
    a2 = a0 * (k2 + 1.0 - k1);
}

TBiquadFilter1Vocal1::TBiquadFilter1Vocal1() {
    // Runs after the base constructor and so replaces the ranges set there.
    SetRanges(0.01, 6000.0, 0.01, 6000.0);
}

void TBiquadFilter1Vocal1::UpdateCoefficients() {
    DesignVowel(800.0, 0.0208333, 0.0416667);
}

TBiquadFilter1Vocal2::TBiquadFilter1Vocal2() {
    SetRanges(0.01, 8192.0, 0.01, 5000.0);
}

void TBiquadFilter1Vocal2::UpdateCoefficients() {
    DesignVowel(650.0, 0.0178571, 0.0625);
}
