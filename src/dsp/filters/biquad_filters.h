#pragma once

#include "dsp/filters/biquad_history.h"
#include "dsp/filters/biquad_peak.h"
#include "dsp/filters/dsp_custom_filter.h"

// A biquad that designs its coefficients from analog prototypes. Its output is flushed to 0
// within +-1e-5 and limited to +-900000, and the limited value is what the recurrence keeps.
class TBiquadFilter1Base : public TTickFilter<TBiquadFilter1Base> {
public:
    TBiquadFilter1Base();

    void SetContext(TDSPContext* ctx) override;
    void Reset() override;

    double Tick(double x) {
        double y = State.Sum(x, b0, b1, b2, a1, a2);
        if (y >= -1e-5 && y <= 1e-5)
            y = 0.0;
        else if (y < -900000.0)
            y = -900000.0;
        else if (y > 900000.0)
            y = 900000.0;
        State.Push(x, y);
        return y;
    }
    // The gain of the recurrence. The flush of quiet outputs to 0 only takes away: a response
    // quiet enough to fall into it (a unit impulse through a sharp peak at a low frequency) is cut
    // at each zero crossing and restarts from there, which a transform reads as more gain.
    double PeakGain() const override { return BiquadPeakGain(b0, b1, b2, a1, a2); }

    // tan of F (at most MaxDesignFreq) as a fraction of the rate times pi.
    double PrewarpLow(double f) const;
    // The same mirrored at a quarter turn.
    double PrewarpHigh(double f) const;
    // Maps N(p) / D(p) through p = (1 - 1/z) / (1 + 1/z).
    void SetFromAnalog(double B0, double B1, double B2, double A0, double A1, double A2);
    // Gain A below F, 1 above.
    void DesignLowShelf(double f, double q, double a, double rate);
    // Gain A above F, 1 below.
    void DesignHighShelf(double f, double q, double a, double rate);
    void DesignPeak(double f, double q, double boost, double rate, double gain);
    void DesignLowPass1(double f);
    void DesignHighPass1(double f);
    void DesignShelf1(double f);
    void DesignAllPass1(double f);
    // Poles at -w +- jG.
    void DesignAllPass2(double f, double g);
    void DesignBandPass(double f, double width, double rate);
    void DesignNotch(double f);
    // y = x + y1.
    void SetIntegrator();
    void DesignResonantLowPass(double f, double q);
    void DesignResonantHighPass(double divisor, double q);

    double FormantScale = 0.0;
    double MaxDesignFreq = 0.0;
    double a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
    TBiquadHistory State;
};

class TBiquadFilter1 : public TBiquadFilter1Base {
protected:
    // min(Cutoff, 16384) Hz, at most the Nyquist frequency and at least 33 Hz.
    double DesignCutoff() const;
    // The vowel formant for Cutoff: from 270 Hz up to 400 Hz at 300 Hz cutoff, then towards top
    // at 600 Hz cutoff and on along that line.
    double FormantFrequency(double top) const;
    // A peak at the formant of Cutoff whose Q and boost rise with the resonance.
    void DesignVowel(double top, double qPerRes, double boostPerRes);
};

// Peaking section whose Q, boost and gain follow the resonance; never below 33 Hz.
class TBiquadFilter14PoleEQ1 : public TBiquadFilter1 {
public:
    void UpdateCoefficients() override;
};

// Fixed peaking section (Q 8, boost 9, gain 0.5); never below 33 Hz.
class TBiquadFilter14PoleEQ2 : public TBiquadFilter1 {
public:
    void UpdateCoefficients() override;
};

// One resonant low-pass biquad.
class TBiquadFilter14PoleLP : public TBiquadFilter1 {
public:
    void UpdateCoefficients() override;
};

// Vowel formant: a peak that sweeps from 270 Hz through 400 Hz to a top formant as Cutoff rises.
class TBiquadFilter1Vocal1 : public TBiquadFilter1 {
public:
    TBiquadFilter1Vocal1();
    void UpdateCoefficients() override;
};

class TBiquadFilter1Vocal2 : public TBiquadFilter1 {
public:
    TBiquadFilter1Vocal2();
    void UpdateCoefficients() override;
};
