/*
 * These methods turn Cutoff and Resonance into the per-sample coefficients that the filters' Tick
 * methods read, and clear the states those methods build up. The context has to be set first,
 * because RadPerHz and MaxFreq start at zero and the coefficients are scaled from them.
 */
#include "dsp/filters/simple_filters.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>

void TCustomSimpleFilter::SetContext(TDSPContext* ctx) {
    TDSPCustomFilter::SetContext(ctx);
    RadPerHz = Context->InvSampleRate * 6.28319;
    MaxFreq = Context->SampleRate * 0.125;
}

void TCustomSimpleFilter::UpdateCoefficients() {
    double fr = std::min(Cutoff, 16384.0) * (1.0 / 16384.0) * MaxFreq * NyquistScale();
    LimitDouble(fr, 10.0, MaxFreq);
    Coef1 = fr * RadPerHz;
}

void TCustomSimpleFilter::Reset() {
    TDSPCustomFilter::Reset();
    s1 = 0.0;
}

void TSimpleFilter2::UpdateCoefficients() {
    TCustomSimpleFilter::UpdateCoefficients();
    Coef2 = 2.0 * (1.0 - Resonance);
    double hz = Cutoff;
    LimitDouble(hz, 10.0, MaxFreq);
    Coef1 = hz * RadPerHz;
}

void TSimpleFilter2::Reset() {
    TCustomSimpleFilter::Reset();
    s2 = 0.0;
}

void TSimple1F2Pole::UpdateCoefficients() {
    mix = Resonance * 0.4;
    keep = 1.0 - mix;
    const double f = std::min(Cutoff, 16384.0) / 16384.0;
    // Cutoff 0 gives 1 Hz here and 10 Hz for the second smoothing; 16384 gives 6 Hz and 210 Hz.
    a1 = (5.0 * f + 1.0) * RadPerHz;
    double slow = (20.0 * f + 1.0) * 10.0;
    LimitDouble(slow, 10.0, MaxFreq);
    a2 = slow * RadPerHz;
    gain = 30.0;
}

void TSimple1F2Pole::Reset() {
    TCustomSimpleFilter::Reset();
    s2 = 0.0;
}
