#pragma once

#include "effects/synthcard_fx.h"

namespace FXDistortion1 {

// "Distortion": the input amplified, then reset to a value of its own wherever it rises above
// the upper threshold or falls below the lower one.
class TSynthCardEffect : public TSynthcardFX {
public:
    enum : int32_t {
        kDry = 10,
        kWet,
        kGain,
        kMaxThreshold,
        kMaxReset,
        kMinThreshold,
        kMinReset,
        kParamCount
    };

    TSynthCardEffect();
    void ProcessSamples() override;

    double ResetAbove = 0.0;
    double ResetBelow = 0.0;
    double Gain = 0.0;
    double Upper = 0.0;
    double Lower = 0.0;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;
};

} // namespace FXDistortion1

TDSPPLuginX* const* CreateFXDistortion1();
