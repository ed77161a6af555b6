/*
 * Sets up a pitch shifter whose two tuning knobs are merged into a single frequency ratio for each
 * STK block passed to ApplyChange.
 */
#include "effects/fx_stk_pitshift/fx_stk_pitshift.h"

#include "dsp/numeric_helpers.h"
#include "effects/effect_family.h"

namespace FXSTKPitShift {

namespace {

using U = TSynthCardEffect;

constexpr TUnitParam kParams[] = {
    {U::kMix, "Mix", 59, 0, 127, 64, 0, "Dry/Wet Mix", kKnob, kUnitPanel, 34, 112, "Dry/Wet", 0},
    {U::kCoarse, "Coarse", 29, -36, 36, 0, 0, "Number of semitones to shift by", kKnob, kUnitPanel, 34, 16,
     "Coarse", 0},
    {U::kFine, "Fine", 26, -100, 100, 0, 0, "Number of cents to add to coarse amt.", kKnob, kUnitPanel, 34,
     64, "Fine", 0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXSTKPitShift"));
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ApplyChange(TDSPSTK_PitShift& Block) {
    // Cents are hundredths of a semitone and twelve semitones double the ratio: Coarse 12 with
    // Fine -100 makes 11 semitones, a ratio of about 1.888. Both knobs at 0 give 1.
    Block.SetShift(PowerExp(2.0, (GetParamFloat(kCoarse) + GetParamFloat(kFine) * 0.01) / 12));
}

} // namespace FXSTKPitShift

TDSPPLuginX* const* CreateFXSTKPitShift() {
    return (new FXSTKPitShift::TSynthCardEffect())->GetPluginHandle();
}
