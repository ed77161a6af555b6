#pragma once

#include "effects/flanger_base.h"

namespace FXChlanger1 {

// "Flanger3": two taps placed symmetrically round the minimum delay by the LFO, stepped once a
// block; a short line flanges, a long one choruses.
class TSynthCardEffect : public TFlangerBase {
public:
    enum : int32_t {
        kDry = 10,
        kWet,
        kUnit,
        kLength,
        kMinDelay,
        kFeedback,
        kLfoFreq,
        kLfoAmp,
        kLfoWave,
        kParamCount
    };
    enum : int32_t { kLfoPanel = kSecondPanel };

    TSynthCardEffect();
    void UpdateLength() override;
    void ProcessSamples() override;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;
    void ProgramLoaded(int32_t Index, int32_t Version) override;
};

} // namespace FXChlanger1

TDSPPLuginX* const* CreateFXChlanger1();
