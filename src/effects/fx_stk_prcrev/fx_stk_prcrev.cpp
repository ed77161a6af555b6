/*
 * Gives the PRCRev unit its identity and its two knobs, with the processing left to the base
 * template.
 */
#include "effects/fx_stk_prcrev/fx_stk_prcrev.h"

#include "effects/effect_family.h"

namespace FXSTKPRCRev {

namespace {

using U = TSynthCardEffect;

// The indices are inherited from the base class. The time cannot go below 5 ms, so it is never
// zero.
constexpr TUnitParam kParams[] = {
    {U::kMix, "Mix", 59, 0, 127, 64, 0, "Dry/Wet mix", kKnob, kUnitPanel, 36, 52, "Mix", 0},
    {U::kRTime, "RTime", 8, 5, 5124, 512, 0, "Reverb Time in milliseconds", kKnob, kUnitPanel, 36, 8, "Time",
     0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyReverbIdentity(EffectUnit("FXSTKPRCRev"));
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

} // namespace FXSTKPRCRev

TDSPPLuginX* const* CreateFXSTKPRCRev() {
    return (new FXSTKPRCRev::TSynthCardEffect())->GetPluginHandle();
}
