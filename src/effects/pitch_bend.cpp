/*
 * Shifts pitch by reading a ring through two taps whose delays slide at a constant rate. A phase
 * running at the window frequency crossfades the taps half a cycle apart, and each tap is sent
 * back to its start while its weight is near zero, which hides the jump.
 */
#include "effects/pitch_bend.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TDSPPitchBend1::TDSPPitchBend1() : Ring(kRingLength, 0.0) {}

void TDSPPitchBend1::Reset() {
    TDSPControl::Reset();
    std::fill(Ring.begin(), Ring.end(), 0.0);
}

void TDSPPitchBend1::ProcessBuffer(double* Buffer) {
    for (int32_t i = 0; i < Context->SamplesPerMs; ++i) {
        Buffer[i] = Tick(Buffer[i]);
    }
}

void TDSPPitchBend1::SetFrequency(double Hz) {
    WindowFrequency = Hz;
    LimitDouble(WindowFrequency, 15, 100);
    PhaseIncrement = FreqToDelta(WindowFrequency);
    WindowPeriod = PhaseIncrement != 0 ? 1 / PhaseIncrement : 0;
}

void TDSPPitchBend1::SetCoarseTune(double Semitones) {
    CoarseTune = Semitones;
    UpdateRatio();
}

void TDSPPitchBend1::SetFineTune(double Semitones) {
    FineTune = Semitones;
    UpdateRatio();
}

void TDSPPitchBend1::UpdateRatio() {
    const double e = (FineTune + CoarseTune) * (1.0 / 12);
    Ratio = e == 0 ? 1.0 : std::exp(e * std::numbers::ln2);
}

void TDSPPitchBend1::Arm(TTap& Tap) const {
    // The rate is fixed until the next arming, so new tuning waits for it. Ratio 2 starts one
    // window plus 10 samples back and closes in by 1 per sample; ratio 0.5 starts at 0 and falls
    // back by 0.5.
    Tap.Rate = 1 - Ratio;
    Tap.Delay = Ratio > 1.0 ? (Ratio - 1) * WindowPeriod + 10 : 0;
    Tap.Armed = true;
}

double TDSPPitchBend1::Read(const TTap& Tap) const {
    const int32_t i = FastFloor(Tap.Delay);
    // A delay longer than the ring reads older samples modulo its length.
    int32_t j = (WritePos - i) % kRingLength;
    if (j < 0) {
        j += kRingLength;
    }
    // The neighbour is one sample older: a delay of 2.25 mixes 75% of the sample 2 back with 25%
    // of the one 3 back.
    const int32_t k = j == 0 ? kRingLength - 1 : j - 1;
    const double a = Ring[static_cast<std::size_t>(j)];
    return a + (Tap.Delay - i) * (Ring[static_cast<std::size_t>(k)] - a);
}

double TDSPPitchBend1::Tick(double X) {
    Ring[static_cast<std::size_t>(WritePos)] = X;
    Phase += PhaseIncrement;
    if (Phase > 1.0) {
        Phase -= FastFloor(Phase);
    }
    // Lets each tap be armed once more in this cycle; until then both go on sliding.
    if (Phase < 0.25) {
        TapA.Armed = false;
        TapB.Armed = false;
    }
    if (!TapA.Armed && Phase > 0.25) {
        Arm(TapA);
    }
    if (!TapB.Armed && Phase > 0.75) {
        Arm(TapB);
    }
    TapA.Delay += TapA.Rate;
    TapB.Delay += TapB.Rate;
    // At phase 0.25 w is 1 and TapA is mute; at 0.75 w is 0 and TapB is mute. The arming
    // thresholds above must match these points.
    const double w = (std::sin(2 * std::numbers::pi * Phase) + 1) * 0.5;
    const double out = (1 - w) * Read(TapA) + w * Read(TapB);
    if (++WritePos == kRingLength) {
        WritePos = 0;
    }
    return out;
}
