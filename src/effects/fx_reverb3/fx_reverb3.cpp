/*
 * Configures the swept tap reverb with four taps and its table of parameters; the sound itself is
 * made in the base class.
 */
#include "effects/fx_reverb3/fx_reverb3.h"

#include "effects/effect_family.h"

namespace FXReverb3 {

namespace {

using U = TSCReverb3;
constexpr int32_t kTapTop = 108;

constexpr TUnitParam kOwnParams[] = {
    {U::kPos1, "Pos1", 59, 1, 999, 200, 1, "", kKnob, kUnitPanel, kTapTop, 30, "Pos1", 0},
    {U::kPos1 + 1, "Pos2", 59, 1, 999, 400, 1, "", kKnob, kUnitPanel, kTapTop, 76, "Pos2", 0},
    {U::kPos1 + 2, "Pos3", 59, 1, 999, 600, 1, "", kKnob, kUnitPanel, kTapTop, 122, "Pos3", 0},
    {U::kPos1 + 3, "Pos4", 59, 1, 999, 800, 1, "", kKnob, kUnitPanel, kTapTop, 168, "Pos4", 0},
    {U::kModAmount, "ModAmt", 83, -1000, 1000, 0, 0, "Cutoff Modulation Amount", kKnob, kUnitPanel, kTapTop,
     214, "Mod+", 0},
    {U::kModSpeed, "ModSpd", 59, 0, 212, 176, 0, "Cutoff Modulation Speed", kKnob, kUnitPanel, kTapTop, 260,
     "Mod*", 0},
};
// JoinRows takes two tables at a time, so the level and filter rows are joined first and then
// added to this unit's own.
constexpr auto kParams =
    JoinRows(kOwnParams, JoinRows(TapReverbLevelRows("Unit", 60), SweptFilterRows(U::kFilterPanel, 59)));

} // namespace

// The count of 4 has to agree with the gap between kPos1 and kModAmount in the header, or tap and
// modulation indexes would overlap.
TSCReverb3::TSCReverb3() : TSweptTapReverb(4, kPos1, kModAmount, 0.0) {
    ApplyIdentity(EffectUnit("FXReverb3"));
}

std::span<const TUnitParam> TSCReverb3::UnitParams() const {
    return kParams;
}

} // namespace FXReverb3

TDSPPLuginX* const* CreateFXReverb3() {
    return (new FXReverb3::TSCReverb3())->GetPluginHandle();
}
