#pragma once

#include "dsp/filters/biquad_peak.h"
#include "dsp/filters/dsp_custom_filter.h"

// Base of the two "C" sections: its own recurrence is silent and its update does nothing.
class TCustomCFilter : public TDSPCustomFilter {
public:
    TCustomCFilter();

    void Reset() override;
    void ProcessSample() override {}
    void UpdateCoefficients() override {}

    double y1 = 0, y2 = 0, x1 = 0, x2 = 0;
    double a0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Two-pole resonator at Cutoff; ResValue / 256 is its pole radius.
class TCFilterXBP : public TTickFilter<TCFilterXBP, TCustomCFilter> {
public:
    void UpdateCoefficients() override;

    double Tick(double x) {
        const double y = a0 * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
    double PeakGain() const override { return BiquadPeakGain(a0, 0, 0, -a1, -a2); }
};

// Second-order all-pass at Cutoff with pole radius R = Resonance * 1.5 + 0.4, kept below 1 so the
// section stays stable at every resonance. The buffer path also limits its output to
// +-(Bandwidth * 4 + 0.25).
class TCFilterXPhaser : public TCustomCFilter {
public:
    void UpdateCoefficients() override;
    void ProcessSample() override { Output = Step(Input, false); }
    void ProcessBuffer(double* buffer) override;
    double PeakGain() const override { return BiquadPeakGain(a0, b1, b2, -a1, -a2); }

    double Step(double x, bool clip) {
        double y = a0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        if (clip)
            y = y < -Clip ? -Clip : (y > Clip ? Clip : y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    double Clip = 0.0;
};
