#pragma once

#include "universalfx/paired_section_unit.h"
#include "universalfx/phaser_section.h"

namespace FXPhaserX {

// "PhaserX": the multi-effect's phaser section as an effect of its own. In channel mode 1 the
// right channel's settings follow the left ones; in every mode but 0 its phase, depth and
// feedback do.
class TPhaserX : public TPairedSectionUnit {
public:
    // After the base's wet gain, pan, mix and inversions.
    enum : int32_t {
        kPhaseLeft = kInvertRight + 1,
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

protected:
    std::span<const TUnitParam> UnitParams() const override;
    void InitParameters() override;
    void ApplyOwn(int32_t Index, int32_t Source) override;
};

} // namespace FXPhaserX

TDSPPLuginX* const* CreateFXPhaserX();
