#pragma once

#include "dsp/dsp_base_oscillator.h"

// Noise sources. They draw from the program's shared random generator, so any thread may run
// them.

// Uniform white noise in -1..1. Its block runs at Amplitude without the per-sample buffers.
class TNoiseOsc1 : public TDSPBaseOscillator {
public:
    void Process() override;
    void ProcessSample() override;
};

// A random value held for each side of the pulse width: two new values per cycle.
class TNoiseOsc2 : public TDSPBaseOscillator {
public:
    void ProcessSample() override;
};

// The sine of a phase that walks at random.
class TNoiseOsc4 : public TDSPBaseOscillator {
public:
    void ProcessSample() override;
};

// Positive noise leaning towards one: r (2 - r).
class TNoiseOsc5 : public TDSPBaseOscillator {
public:
    void ProcessSample() override;
};

// Near-Gaussian noise: the mean of eight uniform values, scaled to -1..1.
class TGaussianNoiseOsc1 : public TDSPBaseOscillator {
public:
    void ProcessSample() override;
};
