#pragma once

#include "effects/stk/stk_pitch_shift.h"
#include "effects/stk/stk_unit.h"

namespace FXSTKPitShift {

// "PitchShift2": a two-line pitch shifter per channel, shifted by "Coarse" semitones and "Fine"
// cents.
class TSynthCardEffect : public TStkUnit<TDSPSTK_PitShift, TSynthcardFX> {
public:
    enum : int32_t { kCoarse = kMix + 1, kFine, kParamCount };

    TSynthCardEffect();

protected:
    std::span<const TUnitParam> UnitParams() const override;
    void ApplyChange(TDSPSTK_PitShift& Block) override;
};

} // namespace FXSTKPitShift

TDSPPLuginX* const* CreateFXSTKPitShift();
