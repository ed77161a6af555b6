/*
 * Turns draws from the shared random generator into oscillator output, one sample per
 * ProcessSample call; the first class also supplies its own block loop.
 */
#include "dsp/noise_oscillators.h"

#include "dsp/numeric_helpers.h"
#include "platform/random.h"

#include <cmath>

void TNoiseOsc1::Process() {
    for (int32_t i = 0; i <= Context->LastBlockSample; ++i)
        BlockSample(i, Amplitude, Increment);
}

void TNoiseOsc1::ProcessSample() {
    Output = 2 * RandomDouble() - 1;
}

void TNoiseOsc2::ProcessSample() {
    // A draw happens only on a change of side, so the value holds until the phase crosses
    // PulseWidth or wraps.
    const int8_t side = Frac(Phase) > PulseWidth ? 1 : -1;
    if (side != HoldState) {
        HeldValue = 2 * RandomDouble() - 1;
        HoldState = side;
    }
    Output = HeldValue;
}

void TNoiseOsc4::ProcessSample() {
    const double r1 = RandomDouble();
    // The factors limit one step to 0.1 of a cycle either way.
    Phase += (2 * r1 - 1) * 0.2 * (RandomDouble() - 0.5);
    Output = std::sin(kTwoPiSingle * Phase);
}

void TNoiseOsc5::ProcessSample() {
    const double r = RandomDouble();
    Output = r * (1 + (1 - std::abs(r)));
}

void TGaussianNoiseOsc1::ProcessSample() {
    double sum = 0;
    for (int k = 0; k < 8; ++k)
        sum += RandomDouble();
    Output = sum / 8 * 2 - 1;
}
