/*
 * Turns Cutoff into smoothing weights: Cutoff 11025 gives Coef1 0.5 at 44100 Hz, about 0.29 at
 * 88200.
 */
#include "dsp/filters/one_pole_filter.h"

#include <cmath>

void TDSPOnePoleFilter::UpdateCoefficients() {
    FreqValue = Cutoff;
    const double pole44 = Cutoff / 22050.0;
    Coef1 = 1.0 - std::pow(pole44, 44100.0 / Context->SampleRate);
}

void TDSPOnePoleFilterLP::UpdateCoefficients() {
    TDSPOnePoleFilter::UpdateCoefficients();
    g = Coef1;
    k = 1.0 - g;
}
