#pragma once

#include "effects/flanger_base.h"

namespace FXFlanger2 {

// "Flanger2": the flanger's tap with regeneration of the output into the line, a right-channel
// offset, a second tap at the inverse sweep and sign switches for the wet and dry signals. What
// it writes into its line stays within +-88, whatever feedback and regeneration do.
class TSynthCardEffect : public TFlangerBase {
public:
    enum : int32_t {
        kDry = 10,
        kWet,
        kMinDelay,
        kFeedback,
        kRegeneration,
        kWaveform,
        kFreq,
        kLfoAmp,
        kAmount,
        kShift,
        kAddInverse,
        kInvertWet,
        kInvertDry,
        kParamCount
    };
    enum : int32_t { kLfoPanel = kSecondPanel };

    TSynthCardEffect();
    void ProcessSamples() override;

    int16_t Shift = 0;
    int8_t WetSign = 1;
    int8_t DrySign = 1;
    bool AddInverse = false;
    double Sweep = 0.0;
    double InverseSweep = 0.0;
    double Regeneration = 0.0;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;

private:
    void UpdateLevels();
    double Tap(const std::vector<double>& Line, double Pos, double InversePos) const;
};

} // namespace FXFlanger2

TDSPPLuginX* const* CreateFXFlanger2();
