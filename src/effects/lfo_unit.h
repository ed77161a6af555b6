#pragma once

#include "effects/synthcard_fx.h"
#include "effects/unit_lfo.h"

// The base of the units that modulate the level of the signal by an LFO stepped once per
// millisecond: the LFO with its waveform and frequency parameters, and the block loop that
// steps it and lets the unit recompute its gains.
class TLfoUnit : public TSynthcardFX {
public:
    void ProcessSamples() override;

    TUnitLfo Lfo{1.0};

protected:
    void SetLfoParams(int32_t Waveform, int32_t Freq) {
        fWaveformParam = Waveform;
        fFreqParam = Freq;
    }
    void ContextChanged() override { Lfo.Rejoin(); }
    void ParameterChanged(int32_t Index) override;
    // The gains of the next millisecond from the LFO's new output.
    virtual void UpdateGains(double LfoOutput) = 0;
    // The gains of the left and right channel now.
    virtual double LeftGain() const = 0;
    virtual double RightGain() const = 0;

private:
    int32_t fWaveformParam = -1;
    int32_t fFreqParam = -1;
};
