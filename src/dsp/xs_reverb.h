#pragma once

#include "dsp/dsp_control.h"
#include "dsp/dsp_delay.h"
#include "dsp/filters/butterworth_filters.h"

#include <cstdint>

// A small reverb: four combs in parallel, two pairs of all-passes that mix them down, and a
// Butterworth low-pass on the output that feeds back into the input. Its delay lengths are in
// milliseconds at every rate: they are applied at construction and again on every context.
class TDSPXSReverb1 : public TDSPControl {
public:
    TDSPXSReverb1();

    void SetContext(TDSPContext* ctx) override;
    // Gives the reverb's context to its delays and low-pass and applies every length again.
    void UpdateCoefficients() override;
    void ProcessSample() override;

    // Each setter does nothing for the stored value.
    void SetCutoff(double hz);       // 10..22000 Hz, for the low-pass
    void SetFeedback(double value);  // -0.999..0.999
    void SetSize(double value);      // stored only
    void SetDiffusion(double value); // -0.999..0.999

    void ApplyMaxLengths();
    void ApplyLengths();
    void ApplyDiffusion();

    int32_t MaxLengths[8] = {50, 60, 100, 170, 20, 90, 50, 160};
    double LowPassOut = 0.0;
    double Feedback = 0.5;
    double LowPassCutoff = 256.0;
    double Size = 0.0;
    TButterworthFilterLP LowPass;
    TDSPCombFilter Combs[4];
    TDSPAllPassFilter AllPasses[4];
    double Diffusion = 0.175;
};
