/*
 * Turns cutoff, resonance and bandwidth into biquad coefficients. UpdateCoefficients maps the
 * parameters and stores w0 with its sine and cosine, Design and its second-stage hooks fill the
 * raw a and b values from them, and Normalize divides by a0. Running Design alone would read stale
 * angles and leave the c and d values unchanged.
 */
#include "dsp/filters/rbj_filters.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TCustomRBJFilter::TCustomRBJFilter() {
    SetRanges(0.001, 22500.0, 0.001, 0.999);
    BandOutMin = 0.001;
    BandOutMax = 0.999;
}

void TCustomRBJFilter::UpdateCoefficients() {
    // Set before the clamp, which needs the ceiling of the current rate: 10804.5 Hz at 44.1 kHz.
    FreqOutMax = Context->SampleRate * 0.245;
    // 0.245 of the rate over the Nyquist frequency: 0.49 at every rate.
    FreqValue = (Cutoff * FreqScale + FreqOffset) / Context->NyquistRate * FreqOutMax;
    LimitDouble(FreqValue, FreqOutMin, FreqOutMax);
    MapResonance();
    MapBandwidth();
    w0 = 2.0 * std::numbers::pi * FreqValue * Context->InvSampleRate;
    SinW0 = std::sin(w0);
    CosW0 = std::cos(w0);
    Design();
    Normalize();
}

void TCustomRBJFilter::Reset() {
    TDSPCustomFilter::Reset();
    State.Clear();
}

void TCustomRBJFilter::Normalize() {
    if (a0 != 0) {
        c0 = b0 / a0;
        c1 = b1 / a0;
        c2 = b2 / a0;
        d1 = a1 / a0;
        d2 = a2 / a0;
    } else {
        c0 = c1 = c2 = d1 = d2 = 0.0;
    }
}

void TRBJFilter::Design() {
    // This is sin(w0) / (2Q): a ResValue of 0.5 gives Q = 16. ResValue must not be 0.
    Alpha = SinW0 / (ResValue * 64.0);
    a0 = 1.0 + Alpha;
    a1 = -2.0 * CosW0;
    a2 = 1.0 - Alpha;
    DesignPass();
}

void TRBJFilterLP::DesignPass() {
    b0 = (1.0 - CosW0) * 0.5;
    b1 = 1.0 - CosW0;
    b2 = b0;
}

void TRBJFilterHP::DesignPass() {
    b0 = (1.0 + CosW0) * 0.5;
    b1 = -(1.0 + CosW0);
    b2 = b0;
}

void TRBJFilterBTP::Design() {
    // The factor w0 / SinW0 offsets the bilinear transform's narrowing of the band; w0 must be
    // above 0.
    Alpha = SinW0 * Sinh(std::numbers::ln2 * 0.5 * BandValue * BandScale * w0 / SinW0);
    a0 = 1.0 + Alpha;
    a1 = -2.0 * CosW0;
    a2 = 1.0 - Alpha;
    DesignBand();
}

void TRBJFilterAPF::DesignBand() {
    // The numerator is the denominator reversed, so the magnitude is 1 at every frequency and only
    // the phase turns.
    b0 = 1.0 - Alpha;
    b1 = -2.0 * CosW0;
    b2 = 1.0 + Alpha;
}

void TRBJFilterBPFS::DesignBand() {
    b0 = ResValue * Alpha;
    b1 = 0.0;
    b2 = -ResValue * Alpha;
}

void TRBJFilterBPFP::DesignBand() {
    b0 = Alpha;
    b1 = 0.0;
    b2 = -Alpha;
}

void TRBJFilterNotch::DesignBand() {
    b0 = 1.0;
    b1 = -2.0 * CosW0;
    b2 = 1.0;
}

void TRBJFilterPeakIngEQ::Design() {
    A = std::pow(10.0, 1.9675 * ResValue);
    // At w0 = 0 the ratio would be 0 / 0; an Alpha of 0 makes numerator and denominator equal,
    // passing the input unchanged.
    Alpha = SinW0 == 0 ? 0.0 : SinW0 * Sinh(std::numbers::ln2 * 0.5 * BandValue * w0 / SinW0);
    b0 = 1.0 + Alpha * A;
    b1 = -2.0 * CosW0;
    b2 = 1.0 - Alpha * A;
    a0 = 1.0 + Alpha / A;
    a1 = -2.0 * CosW0;
    a2 = 1.0 - Alpha / A;
}

void TRBJFilterShelf::Design() {
    const double gain = std::max(ResValue * 16.0, 0.001);
    // The constant is ln(10) / 40, so A is the square root of the shelf's gain: ResValue 0.5 means
    // 8 dB and A = 1.585. The floor keeps A above 1.
    A = std::exp(gain * 0.057564627379179);
    // For a Bandwidth above 0 and up to 1 the radicand is at least 2A, so the root is real.
    Beta = std::sqrt((A * A + 1.0) / Bandwidth - (A - 1.0) * (A - 1.0));
    BetaSin = Beta * SinW0;
    DesignShelf();
}

void TRBJFilterLowShelf::DesignShelf() {
    const double ap = A + 1.0, am = A - 1.0;
    b0 = A * (ap - am * CosW0 + BetaSin);
    b1 = 2.0 * A * (am - ap * CosW0);
    b2 = A * (ap - am * CosW0 - BetaSin);
    a0 = ap + am * CosW0 + BetaSin;
    a1 = -2.0 * (am + ap * CosW0);
    a2 = ap + am * CosW0 - BetaSin;
}

void TRBJFilterHighShelf::DesignShelf() {
    const double ap = A + 1.0, am = A - 1.0;
    b0 = A * (ap + am * CosW0 + BetaSin);
    b1 = -2.0 * A * (am + ap * CosW0);
    b2 = A * (ap + am * CosW0 - BetaSin);
    a0 = ap - am * CosW0 + BetaSin;
    a1 = 2.0 * (am - ap * CosW0);
    a2 = ap - am * CosW0 - BetaSin;
}
