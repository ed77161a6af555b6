#include "dsp/formula_oscillators.h"

#include "dsp/numeric_helpers.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The fractional part toward minus infinity.
double FloorFraction(double x) {
    return x - std::floor(x);
}

// The cosine of a phase. Oscillators in step (the LFOs of a chorus set alike) ask for the same
// phase one after another, so the last answer of the thread is kept: each asks the library once
// for them all, and every one gets the same bits as from its own call.
double CosineOfPhase(double phase) {
    thread_local double lastPhase = std::numeric_limits<double>::quiet_NaN();
    thread_local double lastCosine = 0.0;
    if (phase != lastPhase) {
        lastCosine = std::cos(kTwoPiSingle * phase);
        lastPhase = phase;
    }
    return lastCosine;
}

} // namespace

TDSPGenOsc::TDSPGenOsc() {
    PhaseMax = 32;
    PhaseRange = 30;
}

void TSawOsc1::ProcessSample() {
    Output = 2 * Frac(Phase + 0.5) - 1;
}

void TSquareOsc1::ProcessSample() {
    Output = PulseWidth <= FloorFraction(Phase) ? -1 : 1;
}

void TTriangleOsc1::ProcessSample() {
    const double y = Frac(Phase + 0.25);
    Output = y >= PulseWidth ? 3 - 4 * y : 4 * y - 1;
}

void TSineOsc1::ProcessSample() {
    Output = std::sin(kTwoPiSingle * Phase);
}

void TCosineOsc1::ProcessSample() {
    Output = CosineOfPhase(Phase);
}

TSineCososc1::TSineCososc1() {
    UpdateRotation();
}

void TSineCososc1::UpdateRotation() {
    Rotation = 2 * std::sin(std::numbers::pi * Increment);
}

void TSineCososc1::SetFrequency(double hz) {
    TDSPGenOsc::SetFrequency(hz);
    UpdateRotation();
}

void TSineCososc1::SetPitch(double note) {
    TDSPGenOsc::SetPitch(note);
    UpdateRotation();
}

void TSineCososc1::ResetPhase() {
    TDSPGenOsc::ResetPhase();
    SineState = 0.5;
    CosineState = 0;
}

void TSineCososc1::Rotate() {
    SineState -= Rotation * CosineState;
    CosineState += Rotation * SineState;
}

void TSineOsc3::ProcessSample() {
    Rotate();
    Output = SineState;
}

void TCosineOsc2::ProcessSample() {
    Rotate();
    Output = CosineState;
}
