#pragma once

#include "effects/synthcard_delay.h"

namespace FXDelay2 {

// "Delay": one plain line per channel whose feedback leaves the new input unscaled.
class TSynthCardEffect : public TSynthCardDelay {
public:
    enum : int32_t { kDry = 10, kWet, kUnit, kLength, kFeedback, kParamCount };

    TSynthCardEffect();
    void ProcessSamples() override;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
};

} // namespace FXDelay2

TDSPPLuginX* const* CreateFXDelay2();
