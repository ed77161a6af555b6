#pragma once

#include "effects/lfo_unit.h"

namespace FXPan1 {

// "PanMod": the LFO moves the signal between the left and the right channel round a centre.
class TSynthCardEffect : public TLfoUnit {
public:
    enum : int32_t { kWaveform = 10, kFreq, kAmount, kPosition, kParamCount };

    TSynthCardEffect();

    double Centre = 0.0;
    double Amount = 0.0;
    double Left = 0.0;
    double Right = 0.0;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;
    void UpdateGains(double LfoOutput) override;
    double LeftGain() const override { return Left; }
    double RightGain() const override { return Right; }
};

} // namespace FXPan1

TDSPPLuginX* const* CreateFXPan1();
