#pragma once

#include "effects/filter_pair.h"
#include "effects/synthcard_delay.h"

namespace FXSurround1 {

// "Surround": the left channel's filtered part set against its unfiltered rest (2f - x) and mixed
// with the input; on the right the two parts cancel, so the right channel is the input scaled by
// the sum of the wet and dry levels. It keeps the delay units' base but no line.
class TSynthCardEffect : public TSynthCardDelay {
public:
    enum : int32_t { kDry = 10, kWet, kFilterType, kCutoff, kQ, kBandwidth, kParamCount };

    TSynthCardEffect();
    void ProcessSamples() override;

    TFilterPair Filters;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return {UnitPanel("Surround", 80)}; }
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;
};

} // namespace FXSurround1

TDSPPLuginX* const* CreateFXSurround1();
