/*
 * Sets up a six-tap reverb on top of TTapReverb and puts an optional filter into its loop. The
 * base class runs the frames and handles the shared parameters; this class adds the filter and tap
 * rows and gives RunFrames the function that each sample in the loop passes through. The filter
 * pair gets the context at construction and again after each context change.
 */
#include "effects/fx_reverb2/fx_reverb2.h"

#include "effects/effect_family.h"

namespace {

using U = TSCReverb2;
constexpr int32_t kTapTop = 108;

constexpr TUnitParam kOwnParams[] = {
    {U::kFilterOn, "Filter On/Off", 11, 0, 1, 1, 1, "Filter On/Off", kChoiceField, U::kFilterPanel, 24, 66,
     "Filter Power", 0x22},
    {U::kFilterType, "Filter Type", 39, 0, 50, 0, 0, "Filter type", kChoiceField, U::kFilterPanel, 48, 66,
     "Filter Type", 0x22},
    {U::kCutoff, "Cutoff", 49, 10, 16384, 522, 0, kCutoffHint, kKnob, U::kFilterPanel, 26, 144, "C", 0},
    {U::kQ, "Q", 59, 1, 1000, 45, 0, kQHint, kKnob, U::kFilterPanel, 26, 190, "Q", 0},
    {U::kBandwidth, "Bandwidth", 59, 1, 1000, 100, 0, kBandwidthHint, kKnob, U::kFilterPanel, 26, 236, "B",
     0},
    {U::kPos1, "Pos1", 59, 1, 999, 56, 1, "", kKnob, kUnitPanel, kTapTop, 30, "Pos1", 0},
    {U::kPos1 + 1, "Pos2", 59, 1, 999, 194, 1, "", kKnob, kUnitPanel, kTapTop, 76, "Pos2", 0},
    {U::kPos1 + 2, "Pos3", 59, 1, 999, 356, 1, "", kKnob, kUnitPanel, kTapTop, 122, "Pos3", 0},
    {U::kPos1 + 3, "Pos4", 59, 1, 999, 544, 1, "", kKnob, kUnitPanel, kTapTop, 168, "Pos4", 0},
    {U::kPos1 + 4, "Pos5", 59, 1, 999, 719, 1, "", kKnob, kUnitPanel, kTapTop, 214, "Pos5", 0},
    {U::kPos1 + 5, "Pos6", 59, 1, 999, 925, 1, "", kKnob, kUnitPanel, kTapTop, 260, "Pos6", 0},
};
// The level rows come from a shared helper, so this table holds just the filter and tap rows.
constexpr auto kParams = JoinRows(kOwnParams, TapReverbLevelRows("Unit", 60));

} // namespace

// The tap count has to match the six indexes the header reserves from kPos1 on.
TSCReverb2::TSCReverb2() : TTapReverb(6, kPos1) {
    ApplyIdentity(EffectUnit("FXReverb2"));
    Filters.SetContext(Context);
}

std::span<const TUnitParam> TSCReverb2::UnitParams() const {
    return kParams;
}

void TSCReverb2::ContextChanged() {
    TTapReverb::ContextChanged();
    Filters.SetContext(Context);
}

void TSCReverb2::ParameterChanged(int32_t Index) {
    TTapReverb::ParameterChanged(Index);
    // The result can be ignored because nothing follows that would have to skip the filter's
    // indexes.
    Filters.ApplyFeedbackFilter(Index, kFilterOn, GetParamFloat(Index), FilterOn);
}

void TSCReverb2::ProcessSamples() {
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    // The switch is tested once per block, not per sample, so it holds for the whole block.
    if (FilterOn) {
        // Channel 0 goes to the left filter and any other number to the right, so the two signals
        // do not mix in one filter.
        RunFrames(in, out, Context->BlockLength, [this](int Channel, double X) {
            return Channel == 0 ? Filters.Left(X) : Filters.Right(X);
        });
    } else {
        RunFrames(in, out, Context->BlockLength, [](int, double X) { return X; });
    }
}

TDSPPLuginX* const* CreateFXReverb2() {
    return (new TSCReverb2())->GetPluginHandle();
}
