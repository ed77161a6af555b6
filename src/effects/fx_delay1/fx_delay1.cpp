#include "effects/fx_delay1/fx_delay1.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_popup_menu.h"

namespace UniversalDelayRows {
namespace {

using U = TUniversalDelay;

constexpr TUnitParam kOwnParams[] = {
    {U::kDry, "Dry Out", 60, -200, 200, 35, 0, kDryHint, kKnob, kUnitPanel, 36, 140, "Dry", 0},
    {U::kWet, "Wet Out", 60, -200, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 96, "Wet", 0},
    {U::kUnit, "Length Unit", 16, 0, 1, 1, 0, kLengthUnitHint, kChoiceField, kUnitPanel, 4, 70, "Len Unit",
     0x24},
    {U::kLength, "Length", 8, 1, 4096, 90, 0, kLengthHint, kKnob, kUnitPanel, 36, 8, "Len", 0},
    {U::kFeedback, "Feedback", 59, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 36, 52, "Fbk", 0},
};
constexpr auto kParams = JoinRows(kOwnParams, FeedbackFilterRows(U::kFilter, U::kFilterPanel));

} // namespace
} // namespace UniversalDelayRows

TUniversalDelay::TUniversalDelay() {
    ApplyIdentity(EffectUnit("FXDelay1"));
    SetLevelParams(kDry, kWet, kFeedback);
    SetLengthParams(kUnit, kLength);
    Filters.SetContext(Context);
}

std::span<const TUnitParam> TUniversalDelay::UnitParams() const {
    return UniversalDelayRows::kParams;
}

std::vector<TUnitPanel> TUniversalDelay::EditorPanels() const {
    return {UnitPanel("Delay", 102), SidePanel("Feedback Filter", 2)};
}

void TUniversalDelay::ContextChanged() {
    TSynthCardDelay::ContextChanged();
    Filters.SetContext(Context);
}

void TUniversalDelay::ParameterChanged(int32_t Index) {
    TSynthCardDelay::ParameterChanged(Index);
    Filters.ApplyFeedbackFilter(Index, kFilter, GetParamFloat(Index), FilterOn);
}

void TUniversalDelay::ApplySPGUITheme() {
    TSynthCardDelay::ApplySPGUITheme();
    if (!Body) {
        return;
    }
    AddSPGuiPopupButton(
        "Beat", kUnitPanel,
        [this](TSPThemeGUIControl&, TThemePopupMenu& Menu, bool) {
            AddNumberMenuItems(Menu.Items, [this](TThemeMenuItem& Item) { SelectBeat(Item.Tag / 250); });
        },
        0, 83, 8);
}

void TUniversalDelay::SelectBeat(int32_t Item) {
    Lock();
    SetParamValue(kUnit, 1.0f);
    SetParamValue(kLength, MsToBeats(250.0f * static_cast<float>(Item)));
    Unlock();
    RefreshAfterChange();
}

void TUniversalDelay::ProcessSamples() {
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        const double inL = in[2 * i];
        const double inR = in[2 * i + 1];
        double& left = LeftLine[WritePos];
        double& right = RightLine[WritePos];
        out[2 * i] = left * Wet;
        out[2 * i + 1] = right * Wet;
        left += inL;
        right += inR;
        out[2 * i] += inL * Dry;
        out[2 * i + 1] += inR * Dry;
        left *= Feedback;
        right *= Feedback;
        if (FilterOn) {
            left = Filters.Left(left);
            right = Filters.Right(right);
        }
        AdvanceWritePos();
    }
    Processed = true;
}

TDSPPLuginX* const* CreateFXDelay1() {
    return (new TUniversalDelay())->GetPluginHandle();
}
