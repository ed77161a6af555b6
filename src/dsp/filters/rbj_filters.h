#pragma once

#include "dsp/filters/biquad_history.h"
#include "dsp/filters/biquad_peak.h"
#include "dsp/filters/dsp_custom_filter.h"

// Biquads of the RBJ audio EQ cookbook. The design frequency in Hz is
// (Cutoff * FreqScale + FreqOffset) * 0.49 at every rate, at most 0.245 of the rate.
class TCustomRBJFilter : public TTickFilter<TCustomRBJFilter> {
public:
    TCustomRBJFilter();

    // Maps the parameters, designs the raw coefficients of the class and normalises them.
    void UpdateCoefficients() override;
    void Reset() override;
    // Divides the raw coefficients by a0 into c0, c1, c2, d1, d2; all zero when a0 is 0.
    virtual void Normalize();

    double Tick(double x) { return State.Step(x, c0, c1, c2, d1, d2); }
    double PeakGain() const override { return BiquadPeakGain(c0, c1, c2, d1, d2); }

    double c0 = 0, c1 = 0, c2 = 0, d1 = 0, d2 = 0;
    TBiquadHistory State;
    double a0 = 0, b0 = 0, a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    double FreqScale = 1.0;
    double FreqOffset = 0.0;
    double A = 0, w0 = 0, BetaSin = 0, SinW0 = 0, CosW0 = 0, Alpha = 0, Beta = 0;

protected:
    // Sets the raw coefficients from w0, SinW0, CosW0 and the mapped parameters.
    virtual void Design() {}
};

// Low- and high-pass with Q = 32 * ResValue.
class TRBJFilter : public TCustomRBJFilter {
protected:
    void Design() override;
    virtual void DesignPass() = 0;
};

class TRBJFilterLP : public TRBJFilter {
protected:
    void DesignPass() override;
};

class TRBJFilterHP : public TRBJFilter {
protected:
    void DesignPass() override;
};

// Band types: the band width is BandValue * BandScale octaves.
class TRBJFilterBTP : public TCustomRBJFilter {
public:
    double BandScale = 1.0;

protected:
    void Design() override;
    virtual void DesignBand() = 0;
};

class TRBJFilterAPF : public TRBJFilterBTP {
public:
    TRBJFilterAPF() { BandScale = 10.0; }

protected:
    void DesignBand() override;
};

// Band-pass with constant skirt gain; the peak gain is ResValue.
class TRBJFilterBPFS : public TRBJFilterBTP {
protected:
    void DesignBand() override;
};

// Band-pass with a constant 0 dB peak.
class TRBJFilterBPFP : public TRBJFilterBTP {
protected:
    void DesignBand() override;
};

class TRBJFilterNotch : public TRBJFilterBTP {
public:
    TRBJFilterNotch() { BandScale = 10.0; }

protected:
    void DesignBand() override;
};

// Peaking EQ: a peak of 40 * 1.9675 * ResValue dB, BandValue octaves wide.
class TRBJFilterPeakIngEQ : public TCustomRBJFilter {
protected:
    void Design() override;
};

// Shelves of ResValue * 16 dB with the raw Bandwidth as the shelf slope.
class TRBJFilterShelf : public TCustomRBJFilter {
protected:
    void Design() override;
    virtual void DesignShelf() = 0;
};

class TRBJFilterLowShelf : public TRBJFilterShelf {
protected:
    void DesignShelf() override;
};

class TRBJFilterHighShelf : public TRBJFilterShelf {
protected:
    void DesignShelf() override;
};
