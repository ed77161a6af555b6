#include "dsp/filters/pink_noise_filter.h"

TPinkNoiseFilter::TPinkNoiseFilter() {
    SetRanges(0.01, 4.0, 0.001, 0.999);
}

void TPinkNoiseFilter::UpdateCoefficients() {
    k = Cutoff * kInv22050 * 4.0;
}

void TPinkNoiseFilter::Reset() {
    TDSPCustomFilter::Reset();
    b0 = b1 = b2 = 0.0;
}
