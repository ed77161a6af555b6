#pragma once

#include "dsp/filters/dsp_custom_filter.h"

// Shapes white noise towards pink with three leaky integrators and a direct path; Cutoff sets
// the level of the slowest and the fastest branch (k = Cutoff / 22050 * 4).
class TPinkNoiseFilter : public TTickFilter<TPinkNoiseFilter> {
public:
    TPinkNoiseFilter();

    void UpdateCoefficients() override;
    void Reset() override;

    double Tick(double x) {
        b0 = 0.99765 * b0 + 0.099046 * k * x;
        b1 = 0.963 * b1 + 0.2965164 * x;
        b2 = 0.57 * b2 + 1.0526913 * k * x;
        return b0 + b1 + b2 + 0.1848 * x;
    }
    // Three leaky integrators and the direct path, all of one sign: the most is their sum at 0 Hz.
    double PeakGain() const override;

    double k = 0.0;
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
};
