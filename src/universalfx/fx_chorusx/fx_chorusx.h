#pragma once

#include "universalfx/chorus_section.h"
#include "universalfx/effect_x_base.h"

namespace FXChorusX {

// "ChorusX": the multi-effect's chorus section as an effect of its own. In channel mode 1 the
// right channel's settings follow the left ones.
class TChorusX : public TEffectXBase {
public:
    enum : int32_t {
        kWetGain = 10,
        kPan,
        kMix,
        kInvertLeft,
        kInvertRight,
        kTimeUnit,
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
    int32_t ChannelMode = 0;

    int32_t GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value) override;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    void InitParameters() override;
    void ParameterChanged(int32_t Index) override;

private:
    // Parameter Index into the section, a right one with its left partner's value in mode 1.
    void Apply(int32_t Index);
};

} // namespace FXChorusX

TDSPPLuginX* const* CreateFXChorusX();
