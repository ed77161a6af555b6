/*
 * Computes coefficients for a two-stage resonant low-pass, a notch and a two-pole resonator, and
 * clears their running state on Reset. The updates map resonance or bandwidth first, because the
 * coefficients are built from the mapped values.
 */
#include "dsp/filters/resonant_filters.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TXResonantFilter1::TXResonantFilter1() {
    SetRanges(0.001, 0.999, 0.001, 0.999);
}

void TXResonantFilter1::UpdateCoefficients() {
    const double fraction = std::min(std::min(Cutoff, 16384.0) / Context->NyquistRate, 1.0);
    f = MapRange(fraction * Rate024, 0.001, Rate024, 0.001, 0.999);
    MapResonance();
    // Feedback grows with f; keeping f below 1 avoids a division by 0. With f and ResValue both
    // 0.5, fb is 1.5.
    fb = ResValue + ResValue / (1.0 - f);
}

// The two stages as one section: f^2 / (1 - (2 - f + f fb (1 - f)) z^-1 + (1 - f + f fb)(1 - f) z^-2).
double TXResonantFilter1::PeakGain() const {
    const double c = 1.0 - f + f * fb;
    return BiquadPeakGain(f * f, 0, 0, f * fb * f - (c + 1.0 - f), c * (1.0 - f));
}

void TXResonantFilter1::Reset() {
    TDSPCustomFilter::Reset();
    b0 = 0.0;
    b1 = 0.0;
}

TIIRNotchFilter::TIIRNotchFilter() {
    SetRanges(10.001, 16384.0, 0.001, 0.999);
}

void TIIRNotchFilter::UpdateCoefficients() {
    MapResonance();
    const double r = ResValue;
    const double c = std::cos(AtMostNyquist(Cutoff) * TwoPiOverRate);
    // Makes 2g(1 + |c|) equal 1 + 2r|c| + r^2: with c = 0 and r = 0.5, g = 0.625 and both sides
    // are 1.25.
    g = r + (1.0 - r) * (1.0 - r) / (2.0 * (std::abs(c) + 1.0));
    a1 = -2.0 * c * g;
    b1 = -2.0 * c * r;
    b2 = r * r;
}

void TIIRNotchFilter::Reset() {
    TDSPCustomFilter::Reset();
    State.Clear();
}

TResonatorFilter2::TResonatorFilter2() {
    SetRanges(0.001, 22050.0, 0.001, 0.999);
    BandOutMin = 1.0;
    BandOutMax = 22050.0;
}

void TResonatorFilter2::UpdateCoefficients() {
    MapBandwidth();
    r2 = std::exp(-BandValue * Context->InvSampleRate * 2.0 * std::numbers::pi);
    b1 = std::cos(AtMostNyquist(Cutoff) * TwoPiOverRate) * (-4.0 * r2 / (r2 + 1.0));
    // Rounding can push the difference just below 0 when the cosine is near 1 or -1; the max keeps
    // the root from becoming NaN.
    g = std::sqrt(std::max(1.0 - b1 * b1 / (4.0 * r2), 0.0)) * (1.0 - r2);
}

void TResonatorFilter2::Reset() {
    TDSPCustomFilter::Reset();
    y1 = 0.0;
    y2 = 0.0;
}
