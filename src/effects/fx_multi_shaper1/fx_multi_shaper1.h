#pragma once

#include "dsp/dsp_multi_shaper.h"
#include "effects/synthcard_fx.h"

namespace FXMultiShaper1 {

// "MultiShaper": each channel through a waveshaper of a selectable type, mixed with the input.
class TSynthCardEffect : public TSynthcardFX {
public:
    enum : int32_t { kDry = 10, kWet, kShapeType, kShape, kParamCount };

    TSynthCardEffect();
    void ProcessSamples() override;

    TDSPMultiShaper1 LeftShaper;
    TDSPMultiShaper1 RightShaper;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return {UnitPanel("Multi-Shaper", 80)}; }
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;
};

} // namespace FXMultiShaper1

TDSPPLuginX* const* CreateFXMultiShaper1();
