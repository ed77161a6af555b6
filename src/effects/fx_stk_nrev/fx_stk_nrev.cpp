/*
 * Gives the NRev unit its identity and its two knobs, and leaves the processing to the base
 * template.
 */
#include "effects/fx_stk_nrev/fx_stk_nrev.h"

#include "effects/effect_family.h"

namespace FXSTKNrev {

namespace {

using U = TSynthCardEffect;

// Both indices come from the base class, so the table must follow its numbering, not a local enum.
constexpr TUnitParam kParams[] = {
    {U::kMix, "Mix", 59, 0, 127, 64, 0, "Dry/Wet Mix", kKnob, kUnitPanel, 36, 52, "Mix", 0},
    {U::kRTime, "RTime", 40, 5, 5124, 512, 0, "Reverb time in milliseconds", kKnob, kUnitPanel, 36, 8, "Time",
     0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyReverbIdentity(EffectUnit("FXSTKNrev"));
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

} // namespace FXSTKNrev

TDSPPLuginX* const* CreateFXSTKNrev() {
    return (new FXSTKNrev::TSynthCardEffect())->GetPluginHandle();
}
