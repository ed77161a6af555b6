#pragma once

#include "dsp/filters/biquad_peak.h"
#include "dsp/filters/dsp_custom_filter.h"

// Two Chamberlin state-variable passes per sample, the second filtering the first pass's result.
// Each pass keeps its own state: two passes through one state are unstable in the band-pass and
// peaking responses. Mode picks the response: low-pass (0 and any other value), high-pass (1),
// band-pass (2), notch (3) or peaking (4). The frequency coefficient is freq = 2 sin(pi fc / fs)
// for the cutoff fc in Hz, limited to the class's working range and to fs / 6, where freq stays
// at most 1 and each pass is stable for every damping. The band state is softly limited by
// band - band^3 / 1000 within the range where that curve still rises, and held at its top beyond.
class TCustomStateVariableFilter : public TTickFilter<TCustomStateVariableFilter> {
public:
    TCustomStateVariableFilter();

    void UpdateCoefficients() override;
    void Reset() override;

    double Tick(double x) {
        double v = ig * x;
        for (TPassState& st : Stages) {
            KillDenormal(v);
            KillDenormal(st.low);
            st.band = SoftLimitBand(st.band);
            st.high = v - st.low - q * st.band;
            st.band += freq * st.high;
            st.low += freq * st.band;
            st.notch = st.high + st.low;
            st.peak = st.low - st.high;
            switch (Mode) {
            case 1:
                v = st.high;
                break;
            case 2:
                v = st.band;
                break;
            case 3:
                v = st.notch;
                break;
            case 4:
                v = st.peak;
                break;
            default:
                v = st.low;
            }
        }
        return v;
    }
    // Each pass is one section over 1 + (f^2 + q f - 2) z^-1 + (1 - q f) z^-2 (the soft limit only
    // lowers the band state); the two passes are the same section, so their peaks coincide.
    double PeakGain() const override;

    double freq = 0.0;
    double q = 0.0;
    double ig = 0.0;
    struct TPassState {
        double high = 0.0;
        double band = 0.0;
        double low = 0.0;
        double peak = 0.0;
        double notch = 0.0;
    };
    TPassState Stages[2];

private:
    // band - band^3 / 1000 rises up to |band| = sqrt(1000 / 3); beyond it the curve would turn back
    // and let the state run away, so it holds its top there.
    static double SoftLimitBand(double band) {
        constexpr double kKnee = 18.257418583505537;
        constexpr double kTop = kKnee - kKnee * kKnee * kKnee * 0.001;
        if (band > kKnee)
            return kTop;
        if (band < -kKnee)
            return -kTop;
        return band - band * band * band * 0.001;
    }
};

class TStateVariableFilterLP : public TCustomStateVariableFilter {
public:
    TStateVariableFilterLP();
};

class TStateVariableFilterHP : public TCustomStateVariableFilter {
public:
    TStateVariableFilterHP();
};

class TStateVariableFilterBP : public TCustomStateVariableFilter {
public:
    TStateVariableFilterBP();
};

class TStateVariableFilterNOTCH : public TCustomStateVariableFilter {
public:
    TStateVariableFilterNOTCH();
};

class TStateVariableFilterPEAKING : public TCustomStateVariableFilter {
public:
    TStateVariableFilterPEAKING();
};
