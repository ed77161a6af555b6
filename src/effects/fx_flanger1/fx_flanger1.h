#pragma once

#include "effects/flanger_base.h"

namespace FXFlanger1 {

// "Flanger": one interpolated tap into the 512 ms line, swept by the LFO or, with "Auto" off,
// gliding toward the "Position" by a hundredth of a sample per millisecond.
class TSynthCardEffect : public TFlangerBase {
public:
    enum : int32_t {
        kDry = 10,
        kWet,
        kMinDelay,
        kFeedback,
        kWaveform,
        kFreq,
        kAmount,
        kAuto,
        kPosition,
        kParamCount
    };
    enum : int32_t { kLfoPanel = kSecondPanel };

    TSynthCardEffect();
    void ProcessSamples() override;

    bool Auto = true;
    double ManualPos = 0.0;
    double Sweep = 0.0;
    double ManualTarget = 0.0;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;

private:
    void UpdateSweep();
};

} // namespace FXFlanger1

TDSPPLuginX* const* CreateFXFlanger1();
