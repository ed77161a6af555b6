#pragma once

#include "dsp/filters/dsp_custom_filter.h"
#include "dsp/filters/peak_memo.h"

// Four-stage ladder computed in two half-steps per sample, with resonance k = Resonance * 4.2.
// Its feedback is linear up to full scale and held beyond, so that the top of the resonance range,
// past self-oscillation, rings at about full scale instead of running away.
// Cutoff up to 16384 maps onto 10 Hz .. 11025 Hz at every rate (a quarter of the rate at most).
class TMoogFilter : public TTickFilter<TMoogFilter> {
public:
    void SetContext(TDSPContext* ctx) override;
    void UpdateCoefficients() override;
    void Reset() override;
    // Starts the next buffer from cleared state when this one met a denormal operand.
    void ProcessBuffer(double* buffer) override;

    double Tick(double x);
    // The gain of the two half-steps with a steady cutoff, worked out stage by stage, with the
    // feedback at its linear slope.
    double PeakGain() const override;
    double PeakGainBound() const override;
    bool RingsOn() const override;
    // The held feedback keeps a self-oscillating ladder ringing at about full scale.
    bool SaturationHolds() const override { return true; }

    double f = 0.0;
    double k = 0.0;
    double MaxFreq = 0.0;
    double HalfRadPerHz = 0.0;
    double x_prev = 0.0;
    double s[4] = {};
    double z[4] = {};
    double w[4] = {};
    double b_prev = 0.0;
    double g_prev = 0.0;
    double fb = 0.0;

private:
    TPeakMemo fPeak;
};
