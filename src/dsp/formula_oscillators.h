#pragma once

#include "dsp/dsp_base_oscillator.h"

// Oscillators whose waveform is a formula of the phase, counted in cycles. Only the fractional
// part of the phase is heard, so the phase is brought back by 30 whole cycles once past 32.
class TDSPGenOsc : public TDSPBaseOscillator {
public:
    TDSPGenOsc();
};

class TSawOsc1 : public TDSPGenOsc {
public:
    void ProcessSample() override;
};

// +1 up to the pulse width of each cycle, -1 after.
class TSquareOsc1 : public TDSPGenOsc {
public:
    void ProcessSample() override;
};

// A triangle from 0, rising until the pulse width (half a cycle: symmetric).
class TTriangleOsc1 : public TDSPGenOsc {
public:
    void ProcessSample() override;
};

class TSineOsc1 : public TDSPGenOsc {
public:
    void ProcessSample() override;
};

class TCosineOsc1 : public TDSPGenOsc {
public:
    void ProcessSample() override;
};

// A sine and cosine pair turned a little each sample (the coupled form): no trigonometry per
// sample, an amplitude of about one half. Starts, like after ResetPhase, from sine 0.5, cosine 0.
class TSineCososc1 : public TDSPGenOsc {
public:
    TSineCososc1();
    void SetFrequency(double hz) override;
    void SetPitch(double note) override;
    void ResetPhase() override;

    double Rotation = 0;
    double SineState = 0.5;
    double CosineState = 0;

protected:
    // Turns the pair by one sample.
    void Rotate();

private:
    void UpdateRotation();
};

class TSineOsc3 : public TSineCososc1 {
public:
    void ProcessSample() override;
};

class TCosineOsc2 : public TSineCososc1 {
public:
    void ProcessSample() override;
};
