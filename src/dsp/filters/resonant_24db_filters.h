#pragma once

#include "dsp/filters/dsp_custom_filter.h"
#include "dsp/filters/peak_memo.h"

#include <cmath>

// Four one-pole stages with a 0.3 zero each and resonance fed back from the last stage.
class T24DBResonantFilterLP : public TTickFilter<T24DBResonantFilterLP> {
public:
    T24DBResonantFilterLP();

    void UpdateCoefficients() override;
    void Reset() override;

    double Tick(double x) {
        double v = (x - Coef2 * s[3]) * gin;
        for (int k = 0; k < 4; ++k) {
            s[k] = v + 0.3 * p[k] + keep * s[k];
            p[k] = v;
            v = s[k];
        }
        return s[3];
    }
    double PeakGain() const override;
    double PeakGainBound() const override;

    double gin = 0.0;
    double keep = 0.0;
    double s[4] = {};
    double p[4] = {};

private:
    TPeakMemo fPeak;
};

// Four-stage ladder with a cubic limit on the last stage; Mode selects low-pass (0), high-pass
// (1) or band-pass (2), any other value is silent.
class TCustom24dBResonantFilter : public TDSPCustomFilter {
public:
    TCustom24dBResonantFilter();

    void UpdateCoefficients() override;
    void Reset() override;
    void ProcessSample() override;
    // The ladder read as Mode reads it; the cubic limit only lowers the last stage.
    double PeakGain() const override { return LadderPeakGain(Mode); }
    double PeakGainBound() const override { return LadderPeakGainBound(Mode); }

    double Ladder(double x) {
        const double v = x - r * b[4];
        double t1 = b[1];
        b[1] = (v + b[0]) * p - b[1] * k;
        const double t2 = b[2];
        b[2] = (b[1] + t1) * p - b[2] * k;
        t1 = b[3];
        b[3] = (b[2] + t2) * p - b[3] * k;
        b[4] = (b[3] + t1) * p - b[4] * k;
        b[4] -= b[4] * b[4] * b[4] * 0.166667;
        b[0] = v;
        return v;
    }

    double p = 0.0;
    double k = 0.0;
    double r = 0.0;
    double b[5] = {}; // b[0] is the previous ladder input

protected:
    // The gain of the low-pass (0), high-pass (1) or band-pass (2) output of the ladder, and its
    // bound (PeakGainBound).
    double LadderPeakGain(int Output) const;
    double LadderPeakGainBound(int Output) const;

private:
    TPeakMemo fPeak;
};

class T24DBResonantFilterLP2 : public TTickFilter<T24DBResonantFilterLP2, TCustom24dBResonantFilter> {
public:
    double Tick(double x) {
        Ladder(x * 0.01);
        return b[4] * 100.0;
    }
};

class T24DBResonantFilterHP2 : public TTickFilter<T24DBResonantFilterHP2, TCustom24dBResonantFilter> {
public:
    double Tick(double x) { return (Ladder(x * 0.001) - b[4]) * 1000.0; }
    double PeakGain() const override { return LadderPeakGain(1); }
    double PeakGainBound() const override { return LadderPeakGainBound(1); }
};

class T24DBResonantFilterBP2 : public TTickFilter<T24DBResonantFilterBP2, TCustom24dBResonantFilter> {
public:
    double Tick(double x) {
        Ladder(x * 0.001);
        return 3.0 * (b[3] - b[4]) * 1000.0;
    }
    double PeakGain() const override { return LadderPeakGain(2); }
    double PeakGainBound() const override { return LadderPeakGainBound(2); }
};

// Four-pole ladder whose resonance is scaled with the cutoff so that full resonance stays at the
// edge of self-oscillation over the whole range. The feedback passes through tanh: without a
// limit, a ladder driven past that edge (full resonance at high cutoffs) grows without bound.
class T24DBResonantFilter3 : public TTickFilter<T24DBResonantFilter3> {
public:
    T24DBResonantFilter3();

    void UpdateCoefficients() override;
    void Reset() override;

    double Tick(double x) {
        const double v = x - r * std::tanh(y[3]);
        y[0] = v * p + ox * p - k * y[0];
        y[1] = y[0] * p + oy[0] * p - k * y[1];
        y[2] = y[1] * p + oy[1] * p - k * y[2];
        y[3] = y[2] * p + oy[2] * p - k * y[3];
        ox = v;
        oy[0] = y[0];
        oy[1] = y[1];
        oy[2] = y[2];
        return y[3];
    }
    // The ladder's gain with the feedback taken at the slope of tanh at 0, its largest: a loud
    // signal, whose feedback tanh holds, meets a weaker resonance.
    double PeakGain() const override;
    double PeakGainBound() const override;
    bool RingsOn() const override;
    // The tanh feedback keeps a self-oscillating ladder ringing within full scale.
    bool SaturationHolds() const override { return true; }

    double p = 0.0;
    double k = 0.0;
    double r = 0.0;
    double y[4] = {};
    double ox = 0.0;
    double oy[3] = {};

private:
    TPeakMemo fPeak;
};
