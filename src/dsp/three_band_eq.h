#pragma once

#include "dsp/dsp_control.h"
#include "dsp/filters/biquad_history.h"
#include "dsp/numeric_helpers.h"

// One biquad that is a low shelf, a mid band and a high shelf at once: the analog prototype
// (gL + gM s/Q + gH s^2) / (1 + s/Q + s^2), warped at the mid frequency. Gains are in dB of 6 per
// doubling. The mid frequency is in Hz at every rate. Coefficients are 0 until the first setter
// or UpdateCoefficients.
class TDSP3BandEQ : public TDSPControl {
public:
    // Each stores the value limited to its range and recomputes, also for an unchanged value.
    void SetFrequency(double value); // 1..32767 Hz
    void SetLowGain(double value);   // -15..15 dB
    void SetMidGain(double value);
    void SetHighGain(double value);
    void SetQ(double value); // 0.01..0.99

    void UpdateCoefficients() override;
    void ProcessSample() override { Output = Tick(Input); }
    // Filters the buffer in place while Enabled.
    void ProcessBuffer(double* buffer) override;

    // Output magnitudes below 2^-1015 are written (and kept) as 0.
    double Tick(double x) {
        x0 = x;
        double y = State.Sum(x, b0, b1, b2, a1, a2);
        KillDenormal(y);
        State.Push(x, y);
        return y;
    }

    bool Enabled = true;
    double a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
    double x0 = 0;
    TBiquadHistory State;
    double LowGain = 3.0;
    double MidGain = 2.0;
    double HighGain = 1.0;
    double Frequency = 1000.0;
    double Q = 0.01;

private:
    void SetLimited(double& field, double value, double min, double max);
};
