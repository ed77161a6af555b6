#pragma once

#include "dsp/filters/biquad_peak.h"
#include "dsp/filters/dsp_custom_filter.h"

// First-order sections y = c0 x + c1 x1 - d1 y1 whose coefficient follows Cutoff (0..16384 Hz
// as f = Cutoff / 16384). The pole or corner a class has at 44.1 kHz is kept in Hz at other rates.
class TCustomPoleFilter : public TTickFilter<TCustomPoleFilter> {
public:
    void Reset() override;

    double Tick(double in) {
        const double y = c0 * in + c1 * x1 - d1 * y1;
        x1 = in;
        y1 = y;
        return y;
    }
    double PeakGain() const override { return BiquadPeakGain(c0, c1, 0, d1, 0); }

    double f = 0.0;
    double d1 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    double c0 = 0.0;
    double c1 = 0.0;

protected:
    void MapFraction();
};

// Removes a constant: a zero at 1 and a pole between 0.8 and 1.0 at 44.1 kHz.
class TPoleDCBlockFilter : public TCustomPoleFilter {
public:
    void UpdateCoefficients() override;
};

// First-order all-pass with the coefficient 2f - 1 at 44.1 kHz.
class TPoleAllpassFilter : public TCustomPoleFilter {
public:
    void UpdateCoefficients() override;
};
