#pragma once

#include "effects/stk/stk_chorus.h"
#include "effects/stk/stk_unit.h"

namespace FXSTKChorus {

// "Chorus2": a two-line chorus per channel, both channels' sines in the same phase.
class TSynthCardEffect : public TStkUnit<TDSPSTK_Chorus, TSynthcardFX> {
public:
    enum : int32_t { kModGain = kMix + 1, kModFrequency, kParamCount };

    TSynthCardEffect();

protected:
    std::span<const TUnitParam> UnitParams() const override;
    void ApplyChange(TDSPSTK_Chorus& Block) override;
};

} // namespace FXSTKChorus

TDSPPLuginX* const* CreateFXSTKChorus();
