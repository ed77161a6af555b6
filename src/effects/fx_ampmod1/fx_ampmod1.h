#pragma once

#include "effects/lfo_unit.h"

namespace FXAmpMod1 {

// "AmpMod": both channels scaled by a base level plus the LFO; the gain may go negative.
class TSynthCardEffect : public TLfoUnit {
public:
    enum : int32_t { kLfoAmplitude = 10, kFreq, kBase, kWaveform, kParamCount };

    TSynthCardEffect();

    double Base = 0.0;
    double Gain = 0.0;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;
    void UpdateGains(double LfoOutput) override { Gain = Base + LfoOutput; }
    double LeftGain() const override { return Gain; }
    double RightGain() const override { return Gain; }
};

} // namespace FXAmpMod1

TDSPPLuginX* const* CreateFXAmpMod1();
