#pragma once

#include "effects/filter_pair.h"
#include "effects/reset_clipper.h"
#include "effects/synthcard_fx.h"

namespace FXDistortionFilterClip {

// "Distortion2": the input, optionally filtered, amplified and reset to a value of its own
// wherever it leaves the thresholds, then optionally filtered again; the dry part is the
// unfiltered input.
class TSynthCardEffect : public TSynthcardFX {
public:
    enum : int32_t {
        kDry = 10,
        kWet,
        kGain,
        kPreFilter,
        kPreFilterType,
        kPreFilterCutoff,
        kPreFilterQ,
        kPreFilterBandwidth,
        kMaxThreshold,
        kMaxReset,
        kMinThreshold,
        kMinReset,
        kPostFilter,
        kPostFilterType,
        kPostFilterCutoff,
        kPostFilterQ,
        kPostFilterBandwidth,
        kParamCount
    };
    // The panels in the order they are created.
    enum : int32_t { kDistortionPanel = kUnitPanel, kPostFilterPanel, kPreFilterPanel };

    TSynthCardEffect();
    void InitParameters() override;
    void ProcessSamples() override;

    TFilterPair PreFilters;
    TFilterPair PostFilters;
    bool PreFilterOn = false;
    bool PostFilterOn = false;
    TResetClipper Clipper;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;
};

} // namespace FXDistortionFilterClip

TDSPPLuginX* const* CreateFXDistortionFilterClip();
