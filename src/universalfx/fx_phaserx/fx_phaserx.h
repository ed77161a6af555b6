#pragma once

#include "universalfx/effect_x_base.h"
#include "universalfx/phaser_section.h"

namespace FXPhaserX {

// "PhaserX": the multi-effect's phaser section as an effect of its own. In channel mode 1 the
// right channel's settings follow the left ones; in every mode but 0 its phase, depth and
// feedback do.
class TPhaserX : public TEffectXBase {
public:
    enum : int32_t {
        kWetGain = 10,
        kPan,
        kMix,
        kInvertLeft,
        kInvertRight,
        kPhaseLeft,
        kPhaseRight,
        kDepthLeft,
        kDepthRight,
        kFeedbackLeft,
        kFeedbackRight,
        kLeftToRight,
        kRightToLeft,
        kWaveLeft,
        kWaveRight,
        kAmpLeft,
        kAmpRight,
        kFreqLeft,
        kFreqRight,
        kStagesLeft,
        kStagesRight,
        kShift,
        kChannelMode,
        kDryGain,
        kInputAmount,
        kParamCount
    };

    TPhaserX();

    TZulkPhaser& Phaser;
    int32_t ChannelMode = 0;

    int32_t GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value) override;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    void InitParameters() override;
    void ParameterChanged(int32_t Index) override;

private:
    // Parameter Index into the section, a right one with its left partner's value where the
    // mode says so.
    void Apply(int32_t Index);
};

} // namespace FXPhaserX

TDSPPLuginX* const* CreateFXPhaserX();
