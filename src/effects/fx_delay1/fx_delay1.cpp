/*
 * Echoes the input through one line per channel, with an optional filter inside the loop. RunLines
 * hands the lambda in ProcessSamples each input sample with its line cell, and what the lambda
 * leaves in the cell is what comes round next time. The loop gain is worked out beforehand by
 * UpdateLoop, on a change of context or of a feedback or filter parameter.
 */
#include "effects/fx_delay1/fx_delay1.h"

#include "dsp/loop_gain.h"
#include "effects/effect_family.h"
#include "effects/unit_hints.h"

#include <cmath>

namespace UniversalDelayRows {
namespace {

using U = TUniversalDelay;

constexpr auto kParams =
    JoinRows(JoinRows(DelayLengthRows(U::kDry, 60, true),
                      std::array<TUnitParam, 1>{{{U::kFeedback, "Feedback", 59, -127, 127, 64, 0,
                                                  kFeedbackHint, kKnob, kUnitPanel, 36, 52, "Fbk", 0}}}),
             FeedbackFilterRows(U::kFilter, U::kFilterPanel));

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
    UpdateLoop();
}

void TUniversalDelay::ParameterChanged(int32_t Index) {
    TSynthCardDelay::ParameterChanged(Index);
    Filters.ApplyFeedbackFilter(Index, kFilter, GetParamFloat(Index), FilterOn);
    // Feedback and the filter parameters have consecutive indices. The update comes last because
    // it reads the values that the two calls above have just set.
    if (Index >= kFeedback && Index <= kBandwidth) {
        UpdateLoop();
    }
}

void TUniversalDelay::UpdateLoop() {
    const double feedback = std::abs(Feedback);
    const double filter = FilterOn ? Filters.LoopGain() : 1.0;
    // Only magnitudes are compared: Feedback -0.5 with a filter gain of 4 passes in 2 and 0.5.
    // Multiplying by Feedback itself brings the sign back.
    LoopFeedback = Feedback * HeldLoopScale(feedback * filter, feedback);
}

void TUniversalDelay::SelectBeat(int32_t Item) {
    Lock();
    // Unit and length are written under one lock, so they change as a pair. Item 4 then asks for 4
    // * 250 = 1000 ms, converted by MsToBeats.
    SetParamValue(kUnit, 1.0f);
    SetParamValue(kLength, MsToBeats(250.0f * static_cast<float>(Item)));
    Unlock();
    RefreshAfterChange();
}

void TUniversalDelay::ProcessSamples() {
    RunLines([this](double In, double& Line, double& Out, int32_t Channel) {
        // The echo is taken before the input joins the line. The input is scaled too: with
        // LoopFeedback 0.5, Wet 1 and no filter, an input of 1 returns as 0.5, then 0.25, and at
        // feedback 0 no echo is heard.
        Out = Line * Wet;
        Line += In;
        Out += In * Dry;
        Line *= LoopFeedback;
        if (FilterOn) {
            Line = Channel == 0 ? Filters.Left(Line) : Filters.Right(Line);
        }
    });
}

TDSPPLuginX* const* CreateFXDelay1() {
    return (new TUniversalDelay())->GetPluginHandle();
}
