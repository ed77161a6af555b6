#pragma once

#include "dsp/formula_oscillators.h"

// A band-limited sawtooth: a train of pulses holding only the harmonics below half the sample
// rate (a closed-form sum of decaying cosines, recomputed once per cycle for the current
// increment), integrated by a slightly leaky integrator. The integrated train is about a third of
// full scale, so the amplitude is kept three times as large as set; the amplitude port starts on
// the constant three for the same reason, so every path gives the same level.
class TDSPBlitOscillator : public TDSPGenOsc {
public:
    TDSPBlitOscillator();

    void SetAmplitude(double value) override;
    void ProcessSample() override;
    void Reset() override;

private:
    void StartCycle();

    double pulsePhase_ = 0;     // cycles into the current pulse period
    double rollOff_ = 0.5;      // the highest harmonic's level against the lowest
    double cycleIncrement_ = 0; // the increment this cycle was computed for
    double period_ = 0;         // samples per cycle
    int32_t harmonics_ = 0;     // cosines in the sum, the constant term included
    double ratio_ = 1;          // level ratio of neighbouring harmonics
    double ratioPower_ = 1;     // ratio to the power of harmonics
    double previousPulse_ = 0;  // integrator input one sample back
    double previousOutput_ = 0; // integrator output one sample back
    double leak_ = 0;           // integrator feedback, just under one
};

// The band-limited sawtooth of waveform 38.
class TBlitSawOsc1 : public TDSPBlitOscillator {};
