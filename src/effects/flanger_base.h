#pragma once

#include "effects/synthcard_delay.h"
#include "effects/unit_lfo.h"

// The base of the flangers: an LFO sweeps taps behind a minimum delay through the stereo line.
class TFlangerBase : public TSynthCardDelay {
public:
    explicit TFlangerBase(double LfoAmplitude);

    // The minimum delay from "Min Delay" in milliseconds; the line keeps its size.
    void UpdateLength() override;

    TUnitLfo Lfo;
    double Amount = 0.0;
    int32_t MinDelay = 0;

protected:
    // The unit's waveform, frequency and minimum-delay parameters.
    void SetLfoParams(int32_t Waveform, int32_t Freq, int32_t MinDelayParam) {
        fWaveformParam = Waveform;
        fFreqParam = Freq;
        fMinDelayParam = MinDelayParam;
    }
    int32_t MinDelayParam() const { return fMinDelayParam; }
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;

private:
    int32_t fWaveformParam = -1;
    int32_t fFreqParam = -1;
    int32_t fMinDelayParam = -1;
};
