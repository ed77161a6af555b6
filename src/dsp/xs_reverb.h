#pragma once

#include "dsp/dsp_control.h"
#include "dsp/dsp_delay.h"
#include "dsp/filters/butterworth_filters.h"

#include <cstdint>

// A small reverb: four combs in parallel, two pairs of all-passes that mix them down, and a
// Butterworth low-pass on the output that feeds back into the input. Its delay lengths are in
// milliseconds at every rate: they are applied at construction and again on every context.
// The feedback the loop applies (LoopFeedback) is Feedback, held so that the loop's gain stays
// below one at every frequency: with a large diffusion the two combs it sets ring so high that
// the default feedback would already make the tail grow without end once the input stops.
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

    // The most the loop from the input through the network and the low-pass back to the input
    // gains at any frequency: the tail then decays at every setting.
    static constexpr double kMaxLoopGain = 0.999;
    // What the loop carries back into the next sample stays within +-88, the bound of the other
    // units' lines.
    static constexpr double kLoopLimit = 88.0;

    int32_t MaxLengths[8] = {50, 60, 100, 170, 20, 90, 50, 160};
    double LowPassOut = 0.0;
    double Feedback = 0.5;
    double LoopFeedback = 0.5;
    double LowPassCutoff = 256.0;
    double Size = 0.0;
    TButterworthFilterLP LowPass;
    TDSPCombFilter Combs[4];
    TDSPAllPassFilter AllPasses[4];
    double Diffusion = 0.175;

private:
    // LoopFeedback from Feedback and the network's and the low-pass's largest gains.
    void HoldLoopGain();
};
