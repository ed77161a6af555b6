/*
 * Sets the branch level, clears the integrators and sums the branch gains, each weight / (1 -
 * leak): 0.2965164 / 0.037 is about 8.01.
 */
#include "dsp/filters/pink_noise_filter.h"

#include <cmath>

TPinkNoiseFilter::TPinkNoiseFilter() {
    SetRanges(0.01, 4.0, 0.001, 0.999);
}

void TPinkNoiseFilter::UpdateCoefficients() {
    k = Cutoff * kInv22050 * 4.0;
}

double TPinkNoiseFilter::PeakGain() const {
    return std::abs(0.099046 * k) / (1 - 0.99765) + 0.2965164 / (1 - 0.963) +
           std::abs(1.0526913 * k) / (1 - 0.57) + 0.1848;
}

void TPinkNoiseFilter::Reset() {
    TDSPCustomFilter::Reset();
    b0 = b1 = b2 = 0.0;
}
