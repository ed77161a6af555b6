#include "dsp/filters/tb303_filter.h"

#include "dsp/filters/rational_peak.h"
#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <complex>

namespace {

// The pole coefficient p of the four stages P (1 + z^-1) / (1 + p z^-1), P = (p + 1) / 2, at a
// cutoff of Fc of the Nyquist frequency.
double StagePole(double Fc) {
    return ((-2.7528 * Fc + 3.0429) * Fc + 1.718) * Fc - 0.9984;
}

// The four stages P (z + 1) / (z + p) with their output, times Feedback, taken from the input two
// samples later.
struct T303Form {
    // fc from 1 Hz at the highest rates up to a fifth of the rate.
    static constexpr double kLowestFrequency = 1e-6;
    static constexpr double kHighestFrequency = 0.4001;
    // r up to 8.4974 x 1.15 at full resonance, times a tap gain below 1.
    static constexpr double kLargestFeedback = 10.0;

    // z^2 (z + p)^4 + Feedback P^4 (z + 1)^4.
    static TBilinearPolynomial<7> Characteristic(double Fc, double Feedback) {
        const double p = StagePole(Fc);
        const double P = (p + 1.0) * 0.5;
        return PolySum(PolyProduct(PolyPower<2>(ZPlus(0.0)), PolyPower<4>(ZPlus(p))),
                       PolyScaled(PolyProduct(PolyPower<2>(kLackingDegree), PolyPower<4>(ZPlus(1.0))),
                                  Feedback * P * P * P * P));
    }

    static double Peak(double Fc, double Feedback) {
        const double p = StagePole(Fc);
        const double P = (p + 1.0) * 0.5;
        const auto response = [p, P, Feedback](std::complex<double> e) {
            const std::complex<double> four = FourthPower(P * (2.0 + e) / ((1.0 + p) + e));
            const std::complex<double> z = 1.0 + e;
            return four / (1.0 + Feedback * four / (z * z));
        };
        return SweptPeakGain(response, Characteristic(Fc, Feedback));
    }
};

} // namespace

void T303Filter::SetContext(TDSPContext* ctx) {
    TDSPCustomFilter::SetContext(ctx);
    MaxFreq = Context->SampleRate * 0.2;
}

void T303Filter::UpdateCoefficients() {
    TapGain = Bandwidth;
    const double k = Resonance * 1.15;
    double fr =
        (std::min(Cutoff, 16384.0) * FreqScale + FreqOffset) * (1.0 / 16384.0) * MaxFreq * NyquistScale();
    LimitDouble(fr, 1.0, MaxFreq);
    fc = fr / (Context->SampleRate * 0.5);
    p = StagePole(fc);
    const double q = p + 1.0;
    r = (((-2.7079 * q + 10.963) * q - 14.934) * q + 8.4974) * k;
    P = q * 0.5;
}

double T303Filter::PeakGain() const {
    return fPeak.Exact<T303Form>(fc, r * TapGain);
}

double T303Filter::PeakGainBound() const {
    return fPeak.Bound<T303Form>(fc, r * TapGain);
}

bool T303Filter::RingsOn() const {
    return !PolesInside(T303Form::Characteristic(fc, r * TapGain));
}

void T303Filter::Reset() {
    TDSPCustomFilter::Reset();
    y1 = x_old = y2 = y1_old = y3 = y2_old = y4 = y3_old = 0.0;
    tap = tap_prev = 0.0;
}
