/*
 * Designs second-order sections by turning a frequency into a tangent or cotangent and that into
 * five coefficients, which Tick then runs over the stored history. The first family maps its
 * resonance to a damping, while the second takes Cutoff and Bandwidth straight in Hz. In both, a0
 * to a2 weigh the inputs and b1 and b2 the past outputs. Reset clears the history but keeps the
 * coefficients.
 */
#include "dsp/filters/butterworth_filters.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>

TCustomButterworthFilter::TCustomButterworthFilter() {
    SetRanges(40.0, 22050.0, 0.001, 1.3);
}

void TCustomButterworthFilter::UpdateCoefficients() {
    MapResonance();
    double f = Cutoff;
    // At Bandwidth 0.5 this adds 0.498 * 4096, about 2040 Hz, to the cutoff; at 0.002 or less it
    // adds nothing.
    if (UseBandAsOffset)
        f = std::max(Bandwidth - 0.002, 0.0) * 4096.0 + Cutoff;
    const double nyq = Context->NyquistRate;
    f = f * FreqScale + FreqOffset;
    if (Mode == 0)
        f = nyq - f;
    // Five milliseconds' worth of samples at 44.1 kHz (220 Hz) below the Nyquist frequency, in Hz
    // at every rate: the tangent stays finite and the lowest low-pass cutoff stays where it is.
    LimitDouble(f, FreqOutMin, nyq - 5.0 * Context->MsLength * NyquistScale());
    // The damping: as ResValue nears the top of its range the poles move towards the unit circle,
    // and at d = 0 b2 would be exactly 1, a section that rings on.
    const double d = ResOutMax - ResValue;
    if (Mode > 1)
        Mode = 0;
    const double c = std::tan(f * PiOverRate);
    const double c2 = c * c;
    const double cd = c * d;
    a0 = 1.0 / (c2 + 1.0 + cd);
    if (Mode == 0) {
        a1 = 2.0 * a0;
        b1 = a0 * 2.0 * (1.0 - c2);
    } else {
        a1 = -2.0 * a0;
        b1 = a0 * 2.0 * (c2 - 1.0);
    }
    a2 = a0;
    b2 = a0 * (c2 + 1.0 - cd);
}

void TCustomButterworthFilter::ProcessConnected() {
    SetCutoff(Inputs[1][0]);
    SetResonance(Inputs[2][0]);
    RunBlock(Inputs[0], false);
}

void TCustomButterworthFilter::Reset() {
    TDSPCustomFilter::Reset();
    State.Clear();
}

TCustomButterworthFilter2::TCustomButterworthFilter2() {
    SetRanges(0.001, 22050.0, 0.001, 0.999);
}

void TCustomButterworthFilter2::Reset() {
    TDSPCustomFilter::Reset();
    State.Clear();
}

double TCustomButterworthFilter2::BandHz() const {
    // The 0.999 keeps the tangent's argument below a quarter turn: at 32 kHz a Bandwidth of 0.9
    // asks for 19845 Hz and gets 15984.
    return std::min(22050.0 * Bandwidth, 0.999 * Context->NyquistRate);
}

void TButterworthFilterLP2::UpdateCoefficients() {
    TDSPCustomFilter::UpdateCoefficients();
    const double c = 1.0 / std::tan(CutoffHz() * PiOverRate);
    a0 = 1.0 / (1.0 + kSqrt2Single * c + c * c);
    a1 = 2.0 * a0;
    a2 = a0;
    b1 = 2.0 * a0 * (1.0 - c * c);
    b2 = a0 * (1.0 - kSqrt2Single * c + c * c);
}

void TButterworthFilterHP2::UpdateCoefficients() {
    TDSPCustomFilter::UpdateCoefficients();
    const double c = std::tan(CutoffHz() * PiOverRate);
    a0 = 1.0 / (1.0 + kSqrt2Single * c + c * c);
    a1 = -2.0 * a0;
    a2 = a0;
    b1 = 2.0 * a0 * (c * c - 1.0);
    b2 = a0 * (1.0 - kSqrt2Single * c + c * c);
}

void TButterworthFilterBP2::UpdateCoefficients() {
    TDSPCustomFilter::UpdateCoefficients();
    const double c = 1.0 / std::tan(BandHz() * PiOverRate);
    const double d = 2.0 * std::cos(CutoffHz() * TwoPiOverRate);
    a0 = 1.0 / (1.0 + c);
    a1 = 0.0;
    a2 = -a0;
    b1 = -a0 * c * d;
    b2 = a0 * (c - 1.0);
}

void TButterworthFilterBR2::UpdateCoefficients() {
    TDSPCustomFilter::UpdateCoefficients();
    const double c = std::tan(BandHz() * PiOverRate);
    const double d = 2.0 * std::cos(CutoffHz() * TwoPiOverRate);
    a0 = 1.0 / (1.0 + c);
    // Puts the zeros on the unit circle at the cutoff, which removes that frequency, while 0 Hz
    // keeps a gain of 1.
    a1 = -a0 * d;
    a2 = a0;
    b1 = -a0 * d;
    b2 = a0 * (1.0 - c);
}
