#pragma once

#include "effects/filter_pair.h"
#include "effects/synthcard_fx.h"

namespace FXMultiFilter1 {

// "MultiFilter": each channel through a filter of a selectable type, mixed with the input.
class TSynthCardEffect : public TSynthcardFX {
public:
    enum : int32_t { kDry = 10, kWet, kFilterType, kCutoff, kQ, kBandwidth, kParamCount };

    TSynthCardEffect();
    void ProcessSamples() override;

    TFilterPair Filters;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return {UnitPanel("Multi-Filter", 80)}; }
    void ContextChanged() override { Filters.SetContext(Context); }
    void ParameterChanged(int32_t Index) override;
};

} // namespace FXMultiFilter1

TDSPPLuginX* const* CreateFXMultiFilter1();
