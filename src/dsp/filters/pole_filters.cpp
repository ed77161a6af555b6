#include "dsp/filters/pole_filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void TCustomPoleFilter::Reset() {
    TDSPCustomFilter::Reset();
    x1 = y1 = 0.0;
}

void TCustomPoleFilter::MapFraction() {
    f = std::min(Cutoff, 16384.0) / 16384.0;
}

void TPoleDCBlockFilter::UpdateCoefficients() {
    MapFraction();
    // A pole p at 44.1 kHz decays in the same time at the rate fs as p^(44100 / fs).
    const double pole = std::pow(0.2 * f + 0.8, 44100.0 / Context->SampleRate);
    c0 = 1.0;
    c1 = -1.0;
    d1 = -pole;
}

void TPoleAllpassFilter::UpdateCoefficients() {
    MapFraction();
    // The section turns the phase by 90 degrees where tan(pi fc / fs) = (1 + a) / (1 - a): the
    // frequency of the 44.1 kHz coefficient, designed again for the current rate.
    const double a44 = 2.0 * f - 1.0;
    const double hz = std::min(std::atan2(1.0 + a44, 1.0 - a44) * 44100.0 / std::numbers::pi,
                               static_cast<double>(Context->NyquistRate));
    const double t = std::tan(std::numbers::pi * hz * Context->InvSampleRate);
    const double a = (t - 1.0) / (t + 1.0);
    c0 = a;
    c1 = 1.0;
    d1 = a;
}
