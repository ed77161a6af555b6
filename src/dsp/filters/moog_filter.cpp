#include "dsp/filters/moog_filter.h"

#include "dsp/filters/rational_peak.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <xmmintrin.h>

namespace {

// The denormal-operand flag of the SSE status register.
constexpr unsigned kDenormalFlag = 0x0002;

// The ladder's feedback as it is up to full scale, and beyond it bent smoothly towards at most
// twice that: the stages alone are stable, so a held feedback keeps a resonance past the edge of
// self-oscillation ringing at about full scale instead of growing without bound, while every
// signal within full scale meets the plain linear ladder.
double HeldFeedback(double Value) {
    const double size = std::abs(Value);
    return size <= 1.0 ? Value : std::copysign(1.0 + std::tanh(size - 1.0), Value);
}

} // namespace

void TMoogFilter::SetContext(TDSPContext* ctx) {
    TDSPCustomFilter::SetContext(ctx);
    MaxFreq = Context->SampleRate * 0.25;
    HalfRadPerHz = 6.28319 / (2.0 * Context->SampleRate);
}

void TMoogFilter::UpdateCoefficients() {
    k = Resonance * 4.2;
    double hz = std::min(Cutoff, 16384.0) * (1.0 / 16384.0) * MaxFreq * NyquistScale();
    LimitDouble(hz, 10.0, MaxFreq);
    f = hz * HalfRadPerHz;
}

void TMoogFilter::Reset() {
    TDSPCustomFilter::Reset();
    x_prev = b_prev = g_prev = fb = 0.0;
    std::fill(std::begin(s), std::end(s), 0.0);
    std::fill(std::begin(z), std::end(z), 0.0);
    std::fill(std::begin(w), std::end(w), 0.0);
}

double TMoogFilter::Tick(double x) {
    const double b = f - 1.0;
    const double g = f * 0.7692307692307693;
    const double bAvg = (b + b_prev) * 0.5;
    const double gAvg = (g + g_prev) * 0.5;
    b_prev = b;
    g_prev = g;
    // First half-step, from the mean of this and the previous input.
    double t = ((x + x_prev) * 0.5 - fb) * gAvg;
    double y = 0.0;
    for (int i = 0; i < 4; ++i) {
        y = t + s[i];
        z[i] = 0.3 * t - bAvg * y;
        t = gAvg * y;
    }
    // Second half-step, from this input.
    double j = x - k * HeldFeedback(y);
    for (int i = 0; i < 4; ++i) {
        const double l = g * j;
        j = l + z[i];
        s[i] = w[i];
        w[i] = 0.3 * l - b * j;
    }
    fb = k * HeldFeedback(j);
    x_prev = x;
    return j;
}

namespace {

using TComplex = std::complex<double>;

// With a steady cutoff the stages' two half-steps part into two chains of four first-order
// sections: A = g (z + 0.3) / (z + b), the low-pass, and B = g (z - 0.3) / (z - b), its mirror at
// the Nyquist frequency, which the first half-step's mean of two inputs leaves open, with b = f - 1
// and g = f / 1.3. With S = (A^4 + B^4) / 2 and D = (A^4 - B^4) / 2 and the two half-steps'
// feedbacks of k, the output is ((1 + k z^-1 D)(D m z + S) - k S (S m + z^-1 D)) over
// 1 + k D (1 + z^-1) - k^2 z^-1 A^4 B^4, m the mean (1 + z^-1) / 2.
struct TMoogForm {
    // f from 10 Hz at the highest rates up to a quarter of the rate.
    static constexpr double kLowestFrequency = 1e-5;
    static constexpr double kHighestFrequency = 0.7854;
    static constexpr double kLargestFeedback = 4.2;

    // The denominator times the sections' own and z^9: z (z + b)^4 (z - b)^4 + k g^4 (z + 1)
    // ((z + 0.3)^4 (z - b)^4 - (z - 0.3)^4 (z + b)^4) / 2 - k^2 g^8 (z + 0.3)^4 (z - 0.3)^4.
    static TBilinearPolynomial<10> Characteristic(double f, double k) {
        const double b = f - 1.0;
        const double g = f * 0.7692307692307693;
        const auto lowPoles = PolyPower<4>(ZPlus(b));
        const auto highPoles = PolyPower<4>(ZPlus(-b));
        const auto lowZeros = PolyPower<4>(ZPlus(0.3));
        const auto highZeros = PolyPower<4>(ZPlus(-0.3));
        const double g4 = g * g * g * g;
        const auto crossed = PolyProduct(
            ZPlus(1.0), PolyDifference(PolyProduct(lowZeros, highPoles), PolyProduct(highZeros, lowPoles)));
        return PolySum(
            PolySum(PolyProduct(ZPlus(0.0), PolyProduct(lowPoles, highPoles)),
                    PolyScaled(crossed, 0.5 * k * g4)),
            PolyScaled(PolyProduct(kLackingDegree, PolyProduct(lowZeros, highZeros)), -k * k * g4 * g4));
    }

    static double Peak(double f, double k) {
        const double b = f - 1.0;
        const double g = f * 0.7692307692307693;
        const auto response = [b, g, k](TComplex e) {
            const TComplex v = 1.0 / (1.0 + e);
            const TComplex a4 = FourthPower(g * (1.3 + e) / ((1.0 + b) + e));
            const TComplex b4 = FourthPower(g * (0.7 + e) / ((1.0 - b) + e));
            const TComplex sum = 0.5 * (a4 + b4), difference = 0.5 * (a4 - b4), mean = 0.5 * (1.0 + v);
            const TComplex numerator = (1.0 + k * v * difference) * (difference * 0.5 * (2.0 + e) + sum) -
                                       k * sum * (sum * mean + v * difference);
            return numerator / (1.0 + k * difference * (1.0 + v) - k * k * v * a4 * b4);
        };
        return SweptPeakGain(response, Characteristic(f, k));
    }
};

} // namespace

double TMoogFilter::PeakGain() const {
    return fPeak.Exact<TMoogForm>(f, k);
}

double TMoogFilter::PeakGainBound() const {
    return fPeak.Bound<TMoogForm>(f, k);
}

bool TMoogFilter::RingsOn() const {
    return !PolesInside(TMoogForm::Characteristic(f, k));
}

void TMoogFilter::ProcessBuffer(double* buffer) {
    _mm_setcsr(_mm_getcsr() & ~kDenormalFlag);
    TTickFilter::ProcessBuffer(buffer);
    if (_mm_getcsr() & kDenormalFlag)
        Reset();
}
