/*
 * Plain stereo delay: RunLines walks the lines and the lambda in ProcessSamples mixes the output
 * and refills each cell, by the same rule for both channels.
 */
#include "effects/fx_delay2/fx_delay2.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"

namespace FXDelay2 {

namespace {

constexpr auto kParams =
    JoinRows(DelayLengthRows(TSynthCardEffect::kDry, 46, false),
             std::array<TUnitParam, 1>{{{TSynthCardEffect::kFeedback, "Feedback", 59, -127, 127, 64, 0,
                                         kFeedbackHint, kKnob, kUnitPanel, 36, 52, "Fbk", 0}}});

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXDelay2"));
    SetLevelParams(kDry, kWet, kFeedback);
    SetLengthParams(kUnit, kLength);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    return {UnitPanel("Delay", 80)};
}

void TSynthCardEffect::ProcessSamples() {
    RunLines([this](double In, double& Line, double& Out, int32_t) {
        // The old cell must be heard before the next line replaces it. With Feedback 0.5 and Wet
        // 1, an input of 1 returns as 1, then 0.5; at feedback 0 it returns just once.
        Out = Dry * In + Wet * Line;
        Line = Line * Feedback + In;
    });
}

} // namespace FXDelay2

TDSPPLuginX* const* CreateFXDelay2() {
    return (new FXDelay2::TSynthCardEffect())->GetPluginHandle();
}
