/*
 * Derives one biquad's coefficients from three gains, a frequency and a Q, and filters blocks with
 * it. Each setter goes through SetLimited, which recomputes them at once, so a Context with its
 * sample rate must be set first.
 */
#include "dsp/three_band_eq.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// e^(dB * ln 2 / 6): 6 dB per doubling.
double GainOf(double db) {
    return std::exp(db * 0.115524530093324);
}

} // namespace

void TDSP3BandEQ::SetLimited(double& field, double value, double min, double max) {
    field = value;
    LimitDouble(field, min, max);
    UpdateCoefficients();
}

void TDSP3BandEQ::SetFrequency(double value) {
    SetLimited(Frequency, value, 1.0, 32767.0);
}

void TDSP3BandEQ::SetLowGain(double value) {
    SetLimited(LowGain, value, -15.0, 15.0);
}

void TDSP3BandEQ::SetMidGain(double value) {
    SetLimited(MidGain, value, -15.0, 15.0);
}

void TDSP3BandEQ::SetHighGain(double value) {
    SetLimited(HighGain, value, -15.0, 15.0);
}

void TDSP3BandEQ::SetQ(double value) {
    SetLimited(Q, value, 0.01, 0.99);
}

void TDSP3BandEQ::UpdateCoefficients() {
    const double gL = GainOf(LowGain), gM = GainOf(MidGain), gH = GainOf(HighGain);
    const double rate = Context->SampleRate;
    // Held at rate / 2.01, about 21940 Hz at 44100, the tangent's argument stays below a quarter
    // turn and c stays positive.
    const double f0 = std::min(Frequency, rate * 0.4975124378109453);
    const double c = 1.0 / std::tan(std::numbers::pi * f0 / rate);
    const double g = c * c;
    const double b = c / Q;
    const double f = 1.0 / (g + 1.0 + b);
    a1 = (2.0 - 2.0 * g) * f;
    a2 = (g + 1.0 - b) * f;
    // At 0 Hz the g and b terms cancel and leave gL; at half the rate only gH remains. With all
    // gains at 0 dB the numerator equals the denominator and the signal passes unchanged.
    b0 = (b * gM + gL + g * gH) * f;
    b1 = (2.0 * gL - 2.0 * g * gH) * f;
    b2 = (g * gH + gL - b * gM) * f;
}

void TDSP3BandEQ::ProcessBuffer(double* buffer) {
    if (!Enabled)
        return;
    for (int32_t i = 0; i < Context->MsLength; ++i)
        buffer[i] = Tick(buffer[i]);
}
