/*
 * Designs a two-pole resonator and an all-pass section from a pole radius and the angle of the
 * cutoff. Both add their a1 and a2 terms, so PeakGain hands these over negated. Reset zeroes the
 * coefficients along with the history, so the output stays 0 until UpdateCoefficients runs again.
 */
#include "dsp/filters/c_filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The largest pole radius of the phaser section: just inside the unit circle.
constexpr double kMaxPhaserRadius = 0.999;

} // namespace

TCustomCFilter::TCustomCFilter() {
    SetRanges(0.001, 22050.0, 1.0, 255.0);
}

void TCustomCFilter::Reset() {
    TDSPCustomFilter::Reset();
    y1 = y2 = x1 = x2 = 0.0;
    a0 = b1 = b2 = a1 = a2 = 0.0;
}

void TCFilterXBP::UpdateCoefficients() {
    MapResonance();
    const double r = ResValue * 0.00390625;
    const double c = std::cos(AtMostNyquist(Cutoff) * TwoPiOverRate);
    // Brings the gain at the cutoff to 1: at a quarter of the rate c is 0, and r = 0.5 gives 1.5 *
    // 0.5 = 0.75.
    a0 = std::sqrt(r * (r - 4.0 * c * c + 2.0) + 1.0) * (1.0 - r);
    a1 = 2.0 * c * r;
    a2 = -r * r;
}

void TCFilterXPhaser::UpdateCoefficients() {
    Clip = Bandwidth * 4.0 + 0.25;
    const double w = 2.0 * std::numbers::pi * AtMostNyquist(Cutoff) * Context->InvSampleRate;
    const double r = std::min(Resonance * 1.5 + 0.4, kMaxPhaserRadius);
    const double cw = std::cos(w), sw = std::sin(w);
    a0 = r * r;
    b1 = -2.0 * r * cw;
    // Comes to 1, and a2 to -r * r, up to rounding: the input weights are the output weights in
    // reverse order, which makes the gain 1 at every frequency.
    b2 = r * r * ((cw / r) * (cw / r) + (sw / r) * (sw / r));
    a1 = 2.0 * r * cw;
    a2 = -(r * sw) * (r * sw) - (r * cw) * (r * cw);
}

void TCFilterXPhaser::ProcessBuffer(double* buffer) {
    for (int32_t i = 0; i < Context->MsLength; ++i)
        buffer[i] = Step(buffer[i], true);
}
