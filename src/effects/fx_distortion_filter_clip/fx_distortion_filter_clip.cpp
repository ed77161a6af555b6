/*
 * Distorts like a reset clipper with a switchable filter pair before it and another after it.
 * InitParameters first sets the parameters up from the table and then gives the levels and
 * thresholds their float ranges. ParameterChanged converts each value and stores it in the
 * clipper, a filter pair or a member. ProcessSamples hands the clipper two functions that send
 * each sample through the matching pair, or past it when its switch is off.
 */
#include "effects/fx_distortion_filter_clip/fx_distortion_filter_clip.h"

#include "dsp/numeric_helpers.h"
#include "effects/effect_family.h"
#include "effects/unit_hints.h"

namespace FXDistortionFilterClip {

namespace {

using U = TSynthCardEffect;

constexpr int32_t kKnobTop = 32;
constexpr int32_t kFilterKnobTop = 26;
constexpr int32_t kPanelHeight = 80;
constexpr uint8_t kFlag = 1;

// InitParameters looks a row up as its index minus kDry, so the rows must follow the order of the
// indices, without gaps.
constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 75, 0, 200, 1000, 0, kDryHint, kKnob, U::kDistortionPanel, kKnobTop, 76, "Dry", 0},
    {U::kWet, "Wet Out", 75, 0, 200, 1000, 0, kWetHint, kKnob, U::kDistortionPanel, kKnobTop, 32, "Wet", 0},
    {U::kGain, "Gain", 75, 0, 512, 1000, 0, "Amount of gain to apply to wet out during mixing", kKnob,
     U::kDistortionPanel, kKnobTop, 120, "Gain", 0},
    {U::kPreFilter, "Pre Filter", 11, 0, 1, 0, 0, "Turns the Pre Filter on or off", kChoiceField,
     U::kPreFilterPanel, 24, 26, "", 0},
    {U::kPreFilterType, "Pre Filter Type", 39, 0, 50, 0, 0, "Filter type", kChoiceField, U::kPreFilterPanel,
     54, 26, "Type", 0},
    {U::kPreFilterCutoff, "Pre Filter Cutoff", 49, 10, 16384, 4096, 0, kCutoffHintSpaced, kKnob,
     U::kPreFilterPanel, kFilterKnobTop, 94, "C", 0},
    {U::kPreFilterQ, "Pre Filter Q", 59, 1, 1000, 1, 0, kQHint, kKnob, U::kPreFilterPanel, kFilterKnobTop,
     140, "Q", 0},
    {U::kPreFilterBandwidth, "Pre Filter Bandwidth", 59, 1, 1000, 1, 0, kBandwidthHint, kKnob,
     U::kPreFilterPanel, kFilterKnobTop, 186, "B", 0},
    {U::kMaxThreshold, "Max Threshold", 75, 1000, 512, 1000, kFlag,
     "Amplitudes which rise above this level will be reset", kKnob, U::kDistortionPanel, kKnobTop, 184,
     "+Lim", 0},
    {U::kMaxReset, "Max Reset", 75, -512, 512, 1000, kFlag,
     "Value to reset input signal to when amplitude exceeds Max Threshold", kKnob, U::kDistortionPanel,
     kKnobTop, 228, "+To", 0},
    {U::kMinThreshold, "Min Threshold", 75, -512, 512, -1000, kFlag,
     "Amplitudes which fall below this value will be reset", kKnob, U::kDistortionPanel, kKnobTop, 292,
     "-Lim", 0},
    {U::kMinReset, "Min Reset", 75, -512, 512, -1000, kFlag,
     "Value to reset input signal to when amplitude is below Min threshold", kKnob, U::kDistortionPanel,
     kKnobTop, 336, "-To", 0},
    {U::kPostFilter, "Post Filter", 11, 0, 1, 0, 0, "Turns the Post Filter on or off", kChoiceField,
     U::kPostFilterPanel, 24, 26, "", 0},
    {U::kPostFilterType, "Post Filter Type", 39, 0, 50, 0, 0, "Filter type", kChoiceField,
     U::kPostFilterPanel, 54, 26, "Type", 0},
    {U::kPostFilterCutoff, "Post Filter Cutoff", 49, 10, 16384, 4096, 0, kCutoffHintSpaced, kKnob,
     U::kPostFilterPanel, kFilterKnobTop, 94, "C", 0},
    {U::kPostFilterQ, "Post Filter Q", 59, 1, 1000, 1, 0, kQHint, kKnob, U::kPostFilterPanel, kFilterKnobTop,
     140, "Q", 0},
    {U::kPostFilterBandwidth, "Post Filter Bandwidth", 59, 1, 1000, 1, 0, kBandwidthHint, kKnob,
     U::kPostFilterPanel, kFilterKnobTop, 186, "B", 0},
};

// The levels and thresholds: their integer ranges above serve the import of old banks only; the
// value converts through this float range.
struct TFloatRange {
    // The parameter's index, not its row number; the row is found by subtracting kDry.
    int32_t Index;
    float Min;
    float Max;
};
constexpr float kLevelMax = 1502;
// Filter parameters are absent here and keep the setup they get from the base. The gain alone
// starts at 0; the other levels may go negative, which inverts the signal or places a limit below
// zero.
constexpr TFloatRange kFloatRanges[] = {
    {U::kDry, -kLevelMax, kLevelMax},
    {U::kWet, -kLevelMax, kLevelMax},
    {U::kGain, 0, kLevelMax},
    {U::kMaxThreshold, -kLevelMax, kLevelMax},
    {U::kMaxReset, -kLevelMax, kLevelMax},
    {U::kMinThreshold, -kLevelMax, kLevelMax},
    {U::kMinReset, -kLevelMax, kLevelMax},
};
constexpr float kFloatStep = 1.0f;
constexpr uint8_t kLegacyScale = 3;

// Parameter values are in thousandths: 1000 enters the conversion as 1.0, and the upper end of
// 1502 as 1.502.
double Level(float Value) {
    return ParamToGain(Value * 0.001);
}

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXDistortionFilterClip"));
    // Both pairs need the context before they filter anything; ContextChanged passes on each later
    // one.
    PreFilters.SetContext(Context);
    PostFilters.SetContext(Context);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::InitParameters() {
    // The base sets up the whole table first. The loop below then replaces the entries listed in
    // kFloatRanges, so the two steps cannot be swapped.
    TSynthcardFX::InitParameters();
    for (const TFloatRange& range : kFloatRanges) {
        const TUnitParam& row = kParams[range.Index - kDry];
        // Both ranges go in: the integer one from the row and the float one from kFloatRanges.
        // Name, flags, default and hint still come from the row, so they are kept in one place.
        SetParamInfoFloat(row.DisplayKind, ParamInfo(range.Index), row.Name, row.Flags, row.Default, row.Min,
                          row.Max, range.Min, range.Max, kFloatStep, kLegacyScale, row.Hint);
    }
    // Has to wait for the float ranges: the default of 1000 for the dry level lies outside its
    // integer range of 0 to 200, but inside -1502 to 1502.
    LoadParamDefaults();
}

// The filter before the clipper under it on the left, the one after it at its right; created
// clipper, after, before.
std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    const TUnitPanel distortion = UnitPanel("Distortion", kPanelHeight);
    const int32_t top = distortion.Top + distortion.Height + 1;
    // Half the width less 2 leaves a gap between the two filter panels: with a width of 400 each
    // gets 198, the right one starting 200 from the left edge.
    const int32_t width = distortion.Width / 2 - 2;
    return {distortion,
            {"Post-Filter", kBodyPanel, distortion.Left + width + 2, top, width, kPanelHeight},
            {"Pre-Filter", kBodyPanel, distortion.Left, top, width, kPanelHeight}};
}

void TSynthCardEffect::ContextChanged() {
    PreFilters.SetContext(Context);
    PostFilters.SetContext(Context);
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    // The base handles the change first. Dry and Wet are then set here through Level, as the
    // constructor names no level parameters to the base.
    TSynthcardFX::ParameterChanged(Index);
    const float value = GetParamFloat(Index);
    switch (Index) {
    case kDry:
        Dry = Level(value);
        break;
    case kWet:
        Wet = Level(value);
        break;
    case kGain:
        Clipper.Gain = Level(value);
        break;
    case kPreFilter:
        // The switch is a choice of 0 or 1, read as an integer; it only decides whether samples
        // pass through the pair.
        PreFilterOn = GetParamInt(Index) > 0;
        break;
    case kPostFilter:
        PostFilterOn = GetParamInt(Index) > 0;
        break;
    case kPreFilterType:
    case kPreFilterCutoff:
    case kPreFilterQ:
    case kPreFilterBandwidth:
        // Type, cutoff, Q and bandwidth must have consecutive indices in the order of TSetting,
        // since the difference is cast straight to it. The setting is stored even while the filter
        // is off, so switching it on later uses the current values.
        PreFilters.Set(static_cast<TFilterPair::TSetting>(Index - kPreFilterType), value);
        break;
    case kPostFilterType:
    case kPostFilterCutoff:
    case kPostFilterQ:
    case kPostFilterBandwidth:
        PostFilters.Set(static_cast<TFilterPair::TSetting>(Index - kPostFilterType), value);
        break;
    case kMaxThreshold:
    case kMaxReset:
    case kMinThreshold:
    case kMinReset:
        // Again an offset, 0 to 3: upper threshold, upper reset value, lower threshold, lower
        // reset value. They share the scale of the gain, so equal settings convert to equal
        // numbers.
        Clipper.SetLimit(Index - kMaxThreshold, Level(value));
        break;
    default:
        break;
    }
}

void TSynthCardEffect::ProcessSamples() {
    Processed = true;
    // Shared by both filter stages. With the switch off the sample passes untouched and the pair
    // is not called, so its filters do not advance during that time.
    auto filtered = [](TFilterPair& Pair, bool On, int32_t Channel, double Value) {
        if (!On) {
            return Value;
        }
        // Channel 0 is the left one. Each channel must keep to its own filter, or the history of
        // one would leak into the other.
        return Channel == 0 ? Pair.Left(Value) : Pair.Right(Value);
    };
    // The order matters, because the clipper is not linear: the first function shapes what reaches
    // the thresholds, while the second works on the clipped signal and can soften the edges the
    // resets make.
    RunResetClipper(
        Clipper, Inputs[0].Input->SumBuffer.data(), Outputs[0].Output->OutputBuffer.data(),
        Context->BlockLength, Wet, Dry,
        [&](int32_t Channel, double Value) { return filtered(PreFilters, PreFilterOn, Channel, Value); },
        [&](int32_t Channel, double Value) { return filtered(PostFilters, PostFilterOn, Channel, Value); });
}

} // namespace FXDistortionFilterClip

TDSPPLuginX* const* CreateFXDistortionFilterClip() {
    return (new FXDistortionFilterClip::TSynthCardEffect())->GetPluginHandle();
}
