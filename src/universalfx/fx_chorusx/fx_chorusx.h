#pragma once

#include "universalfx/chorus_section.h"
#include "universalfx/paired_section_unit.h"

namespace FXChorusX {

// "ChorusX": the multi-effect's chorus section as an effect of its own. In channel mode 1 the
// right channel's settings follow the left ones.
class TChorusX : public TPairedSectionUnit {
public:
    // After the base's wet gain, pan, mix and inversions.
    enum : int32_t {
        kTimeUnit = kInvertRight + 1,
        kLengthLeft,
        kLengthRight,
        kFeedbackLeft,
        kFeedbackRight,
        kLeftToRight,
        kRightToLeft,
        kMod1LeftWave,
        kMod2LeftWave,
        kMod1RightWave,
        kMod2RightWave,
        kMod1LeftAmp,
        kMod2LeftAmp,
        kMod1RightAmp,
        kMod2RightAmp,
        kMod1LeftFreq,
        kMod2LeftFreq,
        kMod1RightFreq,
        kMod2RightFreq,
        kSizeLeft,
        kSizeRight,
        kChannelMode,
        kDryGain,
        kInputAmount,
        kParamCount
    };

    TChorusX();

    TZulkChorus& Chorus;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    void InitParameters() override;
    void ApplyOwn(int32_t Index, int32_t Source) override;
};

} // namespace FXChorusX

TDSPPLuginX* const* CreateFXChorusX();
