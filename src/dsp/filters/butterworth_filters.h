#pragma once

#include "dsp/filters/biquad_history.h"
#include "dsp/filters/biquad_peak.h"
#include "dsp/filters/dsp_custom_filter.h"

// Second-order Butterworth-style low-pass (Mode 0) and high-pass (Mode 1) with a resonance that
// lowers the damping. The low-pass is designed as a high-pass mirrored at the Nyquist frequency.
class TCustomButterworthFilter : public TTickFilter<TCustomButterworthFilter> {
public:
    TCustomButterworthFilter();

    void UpdateCoefficients() override;
    void ProcessConnected() override;
    void ProcessValue(double& x) override { x = Tick(x); }
    void Reset() override;

    double Tick(double x) { return State.Step(x, a0, a1, a2, b1, b2); }
    double PeakGain() const override { return BiquadPeakGain(a0, a1, a2, b1, b2); }

    double a0 = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    TBiquadHistory State;
    double FreqOffset = 0.0;
    double FreqScale = 1.0;
};

class TButterworthFilterLP : public TCustomButterworthFilter {
public:
    TButterworthFilterLP() { Mode = 0; }
};

class TButterworthFilterHP : public TCustomButterworthFilter {
public:
    TButterworthFilterHP() { Mode = 1; }
};

// Exact second-order Butterworth sections and the matching band-pass and band-reject; the band
// width in Hz is Bandwidth times 22050 at every rate.
class TCustomButterworthFilter2 : public TTickFilter<TCustomButterworthFilter2> {
public:
    TCustomButterworthFilter2();

    void Reset() override;

    double Tick(double x) { return State.Step(x, a0, a1, a2, b1, b2); }
    double PeakGain() const override { return BiquadPeakGain(a0, a1, a2, b1, b2); }

    double a0 = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    TBiquadHistory State;

protected:
    // The cutoff in Hz, at most the Nyquist frequency.
    double CutoffHz() const { return AtMostNyquist(Cutoff); }
    // The band width in Hz, below the Nyquist frequency at every rate.
    double BandHz() const;
};

class TButterworthFilterLP2 : public TCustomButterworthFilter2 {
public:
    void UpdateCoefficients() override;
};

class TButterworthFilterHP2 : public TCustomButterworthFilter2 {
public:
    void UpdateCoefficients() override;
};

class TButterworthFilterBP2 : public TCustomButterworthFilter2 {
public:
    void UpdateCoefficients() override;
};

class TButterworthFilterBR2 : public TCustomButterworthFilter2 {
public:
    void UpdateCoefficients() override;
};
