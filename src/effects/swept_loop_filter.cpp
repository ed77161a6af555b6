/*
 * Recomputes a resonant biquad around a cutoff that a sine LFO sweeps. Update advances the LFO,
 * limits the frequency, derives the coefficients and scales them against the loop's feedback; Run
 * filters with them until the next Update.
 */
#include "effects/swept_loop_filter.h"

#include "dsp/filters/biquad_peak.h"
#include "dsp/numeric_helpers.h"

#include <cmath>
#include <numbers>

double TSweptLoopFilter::LfoStep(double Value, const TDSPContext& Ctx) {
    // Twelve steps of Value double the rate: 125 gives 6.875 x InvControlRate, 137 twice that.
    return 6.875f * std::exp2((Value - 125) * (1.0f / 12)) * Ctx.InvControlRate;
}

double TSweptLoopFilter::NextSine(double& Phase, double Step) {
    const double s = std::sin(Phase);
    Phase += Step;
    if (Phase > 2 * std::numbers::pi) {
        Phase -= 2 * std::numbers::pi;
    }
    return s;
}

void TSweptLoopFilter::Update(const TDSPContext& Ctx, double Feedback) {
    Cutoff = BaseCutoff + NextSine(Phase, Step) * Depth;
    const double nyquist = Ctx.NyquistRate;
    double f = Cutoff;
    if (HighPass) {
        LimitDouble(f, 25, nyquist);
    } else {
        // Mirrored at the Nyquist rate, the tangent below becomes its reciprocal, so both types
        // share n and B2: with 24000, a cutoff of 1000 becomes 23000.
        f = nyquist - f;
        LimitDouble(f, 50, nyquist - 5.0 * Ctx.MsLength4);
    }
    const double c = std::tan(kPiSingle * f * Ctx.InvSampleRate);
    const double c2 = c * c;
    const double n = 1 / (R * c + 1 + c2);
    A0 = n;
    A1 = HighPass ? -2 * n : 2 * n;
    A2 = n;
    B1 = HighPass ? 2 * (c2 - 1) * n : 2 * (1 - c2) * n;
    B2 = (1 - R * c + c2) * n;
    const double loop = std::abs(Feedback) * BiquadPeakGain(A0, A1, A2, B1, B2);
    if (loop > kMaxLoopGain) {
        // Only the numerator is scaled, so the poles stay where they are: a loop gain of 1.998
        // gives a scale of 0.5.
        const double scale = kMaxLoopGain / loop;
        A0 *= scale;
        A1 *= scale;
        A2 *= scale;
    }
}
