/*
 * The constructors pick a response and its working ranges, and UpdateCoefficients turns the
 * parameters into freq, q and ig within them. Tick in the header runs both passes on these three
 * values, and PeakGain rebuilds the same transfer function from them. Both therefore rely on
 * UpdateCoefficients having run after a parameter or the rate changed.
 */
#include "dsp/filters/state_variable_filters.h"

#include "dsp/numeric_helpers.h"

#include <cmath>
#include <numbers>

namespace {

// The top of the peaking mode's cutoff scale: 0.48 of the 44.1 kHz rate, in Hz at every rate.
constexpr double kPeakingCutoffTop = 0.48 * 44100.0;

} // namespace

TCustomStateVariableFilter::TCustomStateVariableFilter() {
    SetRanges(0.001, 0.999, 0.03, 0.999);
}

TStateVariableFilterLP::TStateVariableFilterLP() {
    SetRanges(0.001, 6000.0, 0.03, 0.4);
}

TStateVariableFilterHP::TStateVariableFilterHP() {
    Mode = 1;
    SetRanges(0.001, 3100.0, 0.33, 0.55);
}

TStateVariableFilterBP::TStateVariableFilterBP() {
    Mode = 2;
    SetRanges(0.001, 5000.0, 0.395, 0.55);
}

TStateVariableFilterNOTCH::TStateVariableFilterNOTCH() {
    Mode = 3;
    SetRanges(0.0, 3333.0, 0.3, 0.65);
}

TStateVariableFilterPEAKING::TStateVariableFilterPEAKING() {
    Mode = 4;
    SetRanges(3000.0, 5000.0, 0.7, 0.999);
}

void TCustomStateVariableFilter::UpdateCoefficients() {
    double fc = Mode == 4 ? MapRange(Cutoff, 0, kPeakingCutoffTop, FreqOutMin, FreqOutMax) : Cutoff;
    LimitDouble(fc, FreqOutMin, FreqOutMax);
    // The rate limit comes last so that it wins over the class range: at 8000 Hz it holds fc at
    // 1333 Hz, even below the peaking minimum of 3000, and freq at 2 sin(pi / 6) = 1.
    LimitDouble(fc, 0.0, Context->SampleRate / 6.0);
    Coef1 = fc;
    freq = 2.0 * std::sin(std::numbers::pi * fc * Context->InvSampleRate);
    MapResonance();
    // Mirrors the resonance within its range, as q is a damping: in the low-pass, ResValue 0.4
    // gives the smallest q, 0.03.
    q = ResOutMax + ResOutMin - ResValue;
    MapBandwidth();
    const double damp2 = 2.0 * std::cos(PowerExp(q, 0.1) * std::numbers::pi * 0.5);
    ig = damp2 == 0 ? 0.0 : std::sqrt(damp2 * 0.5 + 0.01);
}

double TCustomStateVariableFilter::PeakGain() const {
    const double f = freq;
    const double a1 = f * f + q * f - 2.0, a2 = 1.0 - q * f;
    double pass;
    switch (Mode) {
    case 1:
        pass = BiquadPeakGain(1, -2, 1, a1, a2);
        break;
    case 2:
        pass = BiquadPeakGain(f, -f, 0, a1, a2);
        break;
    case 3:
        pass = BiquadPeakGain(1 + f * f, -2, 1, a1, a2);
        break;
    case 4:
        // The low-pass numerator f^2 less the high-pass one, (1 - z^-1)^2; the notch adds them
        // instead.
        pass = BiquadPeakGain(f * f - 1, 2, -1, a1, a2);
        break;
    default:
        pass = BiquadPeakGain(f * f, 0, 0, a1, a2);
    }
    return std::abs(ig) * pass * pass;
}

void TCustomStateVariableFilter::Reset() {
    TDSPCustomFilter::Reset();
    for (TPassState& stage : Stages)
        stage = TPassState();
}
