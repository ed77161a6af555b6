#pragma once

#include "dsp/filters/biquad_peak.h"
#include "dsp/filters/dsp_custom_filter.h"

#include <cmath>

// One-pole filters with a frequency of at least 10 Hz and at most MaxFreq (an eighth of the
// rate). Cutoff up to 16384 maps linearly onto 0..5512.5 Hz at every rate. The base passes its
// input through.
class TCustomSimpleFilter : public TDSPCustomFilter {
public:
    void SetContext(TDSPContext* ctx) override;
    void UpdateCoefficients() override;
    void ProcessSample() override { Output = Input; }
    void Reset() override;

    double MaxFreq = 0.0;
    double RadPerHz = 0.0;
    double s1 = 0.0;
};

// Passes every sample unchanged; its parameters are only stored.
class TDummyFilter : public TCustomSimpleFilter {
public:
    void UpdateCoefficients() override {}
    void ProcessBuffer(double*) override {}
    void SetCutoff(double value) override { Cutoff = value; }
    void SetResonance(double value) override { Resonance = value; }
    void SetBandwidth(double value) override { Bandwidth = value; }
};

class TSimpleLP : public TTickFilter<TSimpleLP, TCustomSimpleFilter> {
public:
    double Tick(double x) {
        s1 += (x - s1) * Coef1;
        return s1;
    }
    double PeakGain() const override { return BiquadPeakGain(Coef1, 0, 0, Coef1 - 1.0, 0); }
};

class TSimpleHP : public TTickFilter<TSimpleHP, TCustomSimpleFilter> {
public:
    double Tick(double x) {
        const double y = x - s1;
        s1 += y * Coef1;
        return y;
    }
    // (1 - z^-1) / (1 - (1 - Coef1) z^-1): above 1 towards the Nyquist frequency.
    double PeakGain() const override { return BiquadPeakGain(1, -1, 0, Coef1 - 1.0, 0); }
};

// Two-pole base: the frequency is Cutoff in Hz (10 Hz to MaxFreq) and the feedback
// 2 * (1 - Resonance).
class TSimpleFilter2 : public TCustomSimpleFilter {
public:
    void UpdateCoefficients() override;
    void Reset() override;

    double s2 = 0.0;
};

class TSimpleLP2Pole : public TTickFilter<TSimpleLP2Pole, TSimpleFilter2> {
public:
    double Tick(double x) {
        const double d = s1 + Coef1 * (x - (s1 * Coef2 + s2));
        const double y = s2 + Coef1 * d;
        s2 = y;
        s1 = d;
        return y;
    }
    // Coef1^2 / (1 + (Coef1^2 + Coef1 Coef2 - 2) z^-1 + (1 - Coef1 Coef2) z^-2).
    double PeakGain() const override {
        return BiquadPeakGain(Coef1 * Coef1, 0, 0, Coef1 * Coef1 + Coef1 * Coef2 - 2.0, 1.0 - Coef1 * Coef2);
    }
};

// A very slow low-pass mixed with the input by Resonance, smoothed again and amplified 30 times.
class TSimple1F2Pole : public TTickFilter<TSimple1F2Pole, TCustomSimpleFilter> {
public:
    void UpdateCoefficients() override;
    void Reset() override;

    double Tick(double x) {
        s1 += (x - s1) * a1;
        const double m = s1 * keep + x * mix;
        s2 += (m - s2) * a2;
        return s2 * gain;
    }
    // Two smoothings of gain at most 1, the first mixed back with the input: the most is at 0 Hz.
    double PeakGain() const override { return std::abs(gain) * (std::abs(keep) + std::abs(mix)); }

    double s2 = 0.0;
    double mix = 0.0;
    double keep = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double gain = 0.0;
};
