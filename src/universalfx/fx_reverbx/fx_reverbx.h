/*
 * Declares a reverb unit that keeps its section in the base, holds a typed reference to it and
 * overrides the parameter set-up, the change handling and the controller text.
 */
#pragma once

#include "universalfx/effect_x_base.h"
#include "universalfx/reverb_section.h"

namespace FXReverbX {

// "ReverbX": the multi-effect's reverb section as an effect of its own.
class TReverbX : public TEffectXBase {
public:
    enum : int32_t {
        // Numbering starts at 10, which makes kParamCount 35. Each filter's type, cutoff, Q and
        // bandwidth must stay adjacent and in this order, because ParameterChanged finds the
        // setting by subtraction.
        kTime = 10,
        kDamp,
        kDelay,
        kFeedback,
        kMode,
        kSize,
        kWetGain,
        kPan,
        kMix,
        kInvertLeft,
        kInvertRight,
        kFilter1Power,
        kFilter1Type,
        kFilter1Cutoff,
        kFilter1Q,
        kFilter1Bandwidth,
        kFilter2Power,
        kFilter2Type,
        kFilter2Cutoff,
        kFilter2Q,
        kFilter2Bandwidth,
        kDryGain,
        kInputAmount,
        kCombs,
        kAllPasses,
        kParamCount
    };

    TReverbX();

    TDSPReverbX& Reverb;

    int32_t GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value) override;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    void InitParameters() override;
    void ParameterChanged(int32_t Index) override;
};

} // namespace FXReverbX

TDSPPLuginX* const* CreateFXReverbX();
