#pragma once

#include "effects/synthcard_delay.h"

namespace FXShift1 {

// "Shift": delays the left channel (Shift below 64) or the right one (above 64) by up to 64 ms,
// scaled down by "Amt" for small phase shifts; the line is 65 ms long.
class TSynthCardEffect : public TSynthCardDelay {
public:
    enum : int32_t { kWet = 10, kDry, kShift, kAmount, kParamCount };

    TSynthCardEffect();
    void ProcessSamples() override;

    double Amount = 1.0;
    int64_t LeftDelay = 0;
    int64_t RightDelay = 0;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;
};

} // namespace FXShift1

TDSPPLuginX* const* CreateFXShift1();
