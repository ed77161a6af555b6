/*
 * Sets up a chorus unit whose knobs are turned into the depth and speed of the STK blocks that its
 * base template hands to ApplyChange.
 */
#include "effects/fx_stk_chorus/fx_stk_chorus.h"

#include "dsp/numeric_helpers.h"
#include "effects/effect_family.h"

namespace FXSTKChorus {

namespace {

using U = TSynthCardEffect;

constexpr TUnitParam kParams[] = {
    {U::kMix, "Mix", 59, 0, 127, 64, 0, "Dry/Wet Mix", kKnob, kUnitPanel, 36, 112, "Mix", 0},
    {U::kModGain, "ModGain", 59, 0, 127, 5, 0, "", kKnob, kUnitPanel, 36, 64, "Depth", 0},
    {U::kModFrequency, "ModFrq", 28, -128, 60, -72, 0, "Mod Frequency in hertz", kKnob, kUnitPanel, 36, 16,
     "Frq", 0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXSTKChorus"));
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ApplyChange(TDSPSTK_Chorus& Block) {
    // Both settings are read afresh whichever knob moved. Depth becomes 0 to 1, with 5 giving
    // about 0.04; the frequency knob holds a note number, which may be negative, not hertz.
    Block.SetModDepth(GetParamFloat(kModGain) / 127.0);
    Block.SetModFrequency(NoteToFrequency(GetParamFloat(kModFrequency)));
}

} // namespace FXSTKChorus

TDSPPLuginX* const* CreateFXSTKChorus() {
    return (new FXSTKChorus::TSynthCardEffect())->GetPluginHandle();
}
