#pragma once

#include "dsp/filters/biquad_history.h"
#include "dsp/filters/biquad_peak.h"
#include "dsp/filters/dsp_custom_filter.h"

// Two-pole resonant low-pass of two one-pole stages with feedback of their difference.
class TXResonantFilter1 : public TTickFilter<TXResonantFilter1> {
public:
    TXResonantFilter1();

    void UpdateCoefficients() override;
    void Reset() override;

    double Tick(double x) {
        b0 += f * (x - b0 + fb * (b0 - b1));
        b1 += f * (b0 - b1);
        return b1;
    }
    double PeakGain() const override;

    double f = 0.0;
    double fb = 0.0;
    double b0 = 0.0;
    double b1 = 0.0;
};

// Second-order notch at Cutoff whose poles sit at radius ResValue. Its output is limited to the
// 16-bit range; the recurrence keeps the unlimited value.
class TIIRNotchFilter : public TTickFilter<TIIRNotchFilter> {
public:
    TIIRNotchFilter();

    void UpdateCoefficients() override;
    void Reset() override;

    double Tick(double x) {
        const double y = State.Step(x, g, a1, g, b1, b2);
        return y < -32768.0 ? -32768.0 : (y > 32767.0 ? 32767.0 : y);
    }
    double PeakGain() const override { return BiquadPeakGain(g, a1, g, b1, b2); }

    double g = 0.0;
    double a1 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    TBiquadHistory State;
};

// Two-pole resonator at Cutoff with a band width in Hz from Bandwidth.
class TResonatorFilter2 : public TTickFilter<TResonatorFilter2> {
public:
    TResonatorFilter2();

    void UpdateCoefficients() override;
    void Reset() override;

    double Tick(double x) {
        const double y = g * x - b1 * y1 - r2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
    double PeakGain() const override { return BiquadPeakGain(g, 0, 0, b1, r2); }

    double g = 0.0;
    double b1 = 0.0;
    double r2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
};
