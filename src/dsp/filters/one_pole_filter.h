#pragma once

#include "dsp/filters/biquad_peak.h"
#include "dsp/filters/dsp_custom_filter.h"

// One-pole smoothing: Coef1 is the share of the new input. Cutoff 0 passes the input unchanged
// and Cutoff 22050 holds the last output; the smoothing time of a cutoff is the same at every
// rate (the 44.1 kHz pole Cutoff / 22050 raised to 44100 / rate).
class TDSPOnePoleFilter : public TDSPCustomFilter {
public:
    void UpdateCoefficients() override;
};

class TDSPOnePoleFilterLP : public TDSPOnePoleFilter {
public:
    void UpdateCoefficients() override;
    void ProcessSample() override { Output = g * Input + k * Output; }
    double PeakGain() const override { return BiquadPeakGain(g, 0, 0, -k, 0); }

    double g = 0.0;
    double k = 0.0;
};
