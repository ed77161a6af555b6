#pragma once

#include "dsp/filters/dsp_custom_filter.h"
#include "dsp/filters/peak_memo.h"

#include <cmath>

// Four-stage ladder with a tanh-limited feedback tap (Bandwidth is the tap gain) and a tanh
// output. Cutoff up to 16384 maps onto 1 Hz .. 8820 Hz at every rate (a fifth of the rate at
// most), after FreqScale and FreqOffset.
class T303Filter : public TTickFilter<T303Filter> {
public:
    void SetContext(TDSPContext* ctx) override;
    void UpdateCoefficients() override;
    void Reset() override;

    double Tick(double x) {
        tap = TapGain * y4;
        const double th = std::tanh(tap_prev);
        tap_prev = tap;
        const double v = x - r * th;
        y1 = P * (v + x_old) - p * y1;
        x_old = v;
        y2 = P * (y1_old + y1) - p * y2;
        y1_old = y1;
        y3 = P * (y2_old + y2) - p * y3;
        y2_old = y2;
        y4 = P * (y3_old + y3) - p * y4;
        y3_old = y3;
        return std::tanh(y4);
    }
    // The gain of the four stages P (1 + z^-1) / (1 + p z^-1) with their feedback two samples
    // later, taken at the slope of tanh at 0, its largest; the output never passes 1 in size.
    double PeakGain() const override;
    double PeakGainBound() const override;
    bool RingsOn() const override;
    // The tanh output never passes 1 in size.
    bool SaturationHolds() const override { return true; }

    double TapGain = 0.0;
    double fc = 0.0;
    double p = 0.0;
    double r = 0.0;
    double P = 0.0;
    double y1 = 0, x_old = 0, y2 = 0, y1_old = 0, y3 = 0, y2_old = 0, y4 = 0, y3_old = 0;
    double tap = 0.0;
    double tap_prev = 0.0;
    double MaxFreq = 0.0;
    double FreqScale = 1.0;
    double FreqOffset = 0.0;

private:
    TPeakMemo fPeak;
};
