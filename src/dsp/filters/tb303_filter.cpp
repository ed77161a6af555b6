#include "dsp/filters/tb303_filter.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <complex>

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
    p = ((-2.7528 * fc + 3.0429) * fc + 1.718) * fc - 0.9984;
    const double q = p + 1.0;
    r = (((-2.7079 * q + 10.963) * q - 14.934) * q + 8.4974) * k;
    P = q * 0.5;
}

double T303Filter::PeakGain() const {
    return fPeak.Get({P, p, r * TapGain}, [this] {
        const double feedback = r * TapGain;
        const TResponse response = [this, feedback](std::complex<double> v) {
            const std::complex<double> four = FourthPower(P * (1.0 + v) / (1.0 + p * v));
            return four / (1.0 + feedback * v * v * four);
        };
        const TDelayPolynomial low = PolyPower({P, P}, 4);
        return SweptPeakGain(response,
                             PolySum(PolyPower({1.0, p}, 4), PolyScaled(PolyDelayed(low, 2), feedback)));
    });
}

void T303Filter::Reset() {
    TDSPCustomFilter::Reset();
    y1 = x_old = y2 = y1_old = y3 = y2_old = y4 = y3_old = 0.0;
    tap = tap_prev = 0.0;
}
