#pragma once

#include "effects/reset_clipper.h"
#include "effects/synthcard_fx.h"

namespace FXDistortion1 {

// "Distortion": the input amplified, then reset to a value of its own wherever it rises above
// the upper threshold or falls below the lower one. A lower threshold above 0 resets silence
// too: such settings give a steady output from a silent input, as the thresholds ask.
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

    TResetClipper Clipper;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;
};

} // namespace FXDistortion1

TDSPPLuginX* const* CreateFXDistortion1();
