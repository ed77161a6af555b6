#include "effects/fx_delay2/fx_delay2.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"

namespace FXDelay2 {

namespace {

constexpr TUnitParam kParams[] = {
    {TSynthCardEffect::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, 36, 140, "Dry", 0},
    {TSynthCardEffect::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 96, "Wet", 0},
    {TSynthCardEffect::kUnit, "Length Unit", 16, 0, 1, 1, 0, kLengthUnitHint, kChoiceField, kUnitPanel, 4, 70,
     "Len Unit", 0x24},
    {TSynthCardEffect::kLength, "Length", 8, 1, 4096, 90, 0, kLengthHint, kKnob, kUnitPanel, 36, 8, "Len", 0},
    {TSynthCardEffect::kFeedback, "Feedback", 59, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 36, 52,
     "Fbk", 0},
};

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
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        const double inL = in[2 * i];
        const double inR = in[2 * i + 1];
        const double left = LeftLine[WritePos];
        const double right = RightLine[WritePos];
        out[2 * i] = Dry * inL + Wet * left;
        out[2 * i + 1] = Dry * inR + Wet * right;
        LeftLine[WritePos] = left * Feedback + inL;
        RightLine[WritePos] = right * Feedback + inR;
        AdvanceWritePos();
    }
    Processed = true;
}

} // namespace FXDelay2

TDSPPLuginX* const* CreateFXDelay2() {
    return (new FXDelay2::TSynthCardEffect())->GetPluginHandle();
}
