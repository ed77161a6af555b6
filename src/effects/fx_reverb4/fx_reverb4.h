#pragma once

#include "effects/swept_tap_reverb.h"

namespace FXReverb4 {

// "ModVerb": XVerb whose four taps drift: each sits at its base, which runs on with the write
// position, less between 0 and twice its depth as its own sine LFO chooses, moved once per
// millisecond.
class TSCReverb3 : public TSweptTapReverb {
public:
    static constexpr int32_t kTaps = 4;
    enum : int32_t {
        kModAmount = kQ + 1,
        kModSpeed,
        kOffset1,
        kTapSpeed1 = kOffset1 + kTaps,
        kTapAmount1 = kTapSpeed1 + kTaps,
        kParamCount = kTapAmount1 + kTaps
    };
    enum : int32_t { kModulationPanel = kSecondPanel, kFilterPanel };

    TSCReverb3();

    std::array<int64_t, kTaps> TapBase{};
    std::array<double, kTaps> TapPhase{0.001, 0.001, 0.001, 0.001};
    std::array<double, kTaps> TapStep{};
    std::array<double, kTaps> TapDepth{}; // samples

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;
    void PlaceTaps() override;
    void ControlTick() override;
};

} // namespace FXReverb4

TDSPPLuginX* const* CreateFXReverb4();
