/*
 * Feeds the parameters of one unit to a reverb section and its two filters. A change arrives in
 * ParameterChanged, which lets the base handle it first, then scales the value and calls the
 * section's setter; filter parameters go through the base's SetFilter. Unlike a unit with channel
 * pairs, each setting here reads its own parameter. GetControllerDisplay supplies the text for the
 * two depth controls, whose range is wider than the number of stages the section runs.
 */
#include "universalfx/fx_reverbx/fx_reverbx.h"

#include "effects/unit_hints.h"
#include "universalfx/section_units.h"

namespace FXReverbX {

namespace {

using U = TReverbX;

constexpr int32_t kField = kChoiceField;
constexpr const char* kDepthHint = "Depth of reverb";

// The rows are in enum order, with minimum, maximum and default in the fourth to sixth places.
// Both filters start with their power switch at 0 and a cutoff of 4096 Hz. The depths start at 8
// and 4, the largest values that GetControllerDisplay has a text for.
constexpr TUnitParam kParams[] = {
    {U::kTime, "Reverb Time", 59, 0, 1270, 1000, 0, "Time", kKnob, kUnitPanel, 48, 90, "Time", 0},
    {U::kDamp, "Reverb Damp", 59, 0, 1270, 800, 0, "Damping of high frequencies for reverb loop.", kKnob,
     kUnitPanel, 48, 258, "Damp", 0},
    {U::kDelay, "Reverb Delay", 59, 0, 1270, 50, 0, "A pre-delay for the reverb input signal.", kKnob,
     kUnitPanel, 48, 146, "Dly", 0},
    {U::kFeedback, "Reverb Feedback", 60, -1000, 1000, 500, 0, "The feedback for the reverb delay.", kKnob,
     kUnitPanel, 48, 314, "FBK", 0},
    {U::kMode, "Reverb Mode", 65, 0, 64, 0, 0, "Type of reverb.", kField, kUnitPanel, 2, 86, "Type", 0x22},
    {U::kSize, "Reverb Size", 59, 0, 1270, 1000, 0, "Size", kKnob, kUnitPanel, 48, 202, "Size", 0},
    {U::kWetGain, "Reverb Wet Gain", 75, -1502, 1502, 1000, 0, "Reverb gain amount", kField, kUnitPanel, 2,
     266, "Wet", 0x22},
    {U::kPan, "Reverb Pan", 59, 0, 200, 100, 0, "Pan for reverb", kField, kUnitPanel, 2, 446, "Pan", 0x22},
    {U::kMix, "Reverb Mix", 59, 0, 200, 100, 0, "Dry Wet Balance", kField, kUnitPanel, 2, 176, "Mix", 0x22},
    {U::kInvertLeft, "Reverb InvL", 11, 0, 1, 0, 0, "Invert left channel", kField, kUnitPanel, 2, 626, "InvL",
     0x22},
    {U::kInvertRight, "Reverb InvR", 11, 0, 1, 0, 0, "Invert right channel", kField, kUnitPanel, 2, 536,
     "InvR", 0x22},
    {U::kFilter1Power, "Reverb Filter1 Power", 11, 0, 1, 0, 0, "Power switch for reverb filter1.", kField,
     kUnitPanel, 36, 396, "FLT1", 0},
    {U::kFilter1Type, "Reverb Filter1 Type", 39, 0, 50, 0, 1, "Type of filter. LP,HP etc...", kField,
     kUnitPanel, 54, 396, "", 0x24},
    {U::kFilter1Cutoff, "Reverb Filter1 Cutoff", 49, 10, 16384, 4096, 1, kCutoffHint, kField, kUnitPanel, 72,
     396, "C", 0x24},
    {U::kFilter1Q, "Reverb Filter1 Q", 59, 1, 1000, 1, 1, kQHint, kField, kUnitPanel, 90, 396, "Q", 0x24},
    {U::kFilter1Bandwidth, "Reverb Filter1 Bandwidth", 59, 1, 1000, 1, 1, kBandwidthHint, kField, kUnitPanel,
     108, 396, "B", 0x24},
    {U::kFilter2Power, "Reverb Filter2 Power", 11, 0, 1, 0, 0, "Power switch for second reverb filter.",
     kField, kUnitPanel, 36, 476, "FLT2", 0},
    {U::kFilter2Type, "Reverb Filter2 Type", 39, 0, 50, 0, 1, "Filter type", kField, kUnitPanel, 54, 476, "",
     0x24},
    {U::kFilter2Cutoff, "Reverb Filter2 Cutoff", 49, 10, 16384, 4096, 1, kCutoffHint, kField, kUnitPanel, 72,
     476, "C", 0x24},
    {U::kFilter2Q, "Reverb Filter2 Q", 59, 1, 1000, 1, 1, kQHint, kField, kUnitPanel, 90, 476, "Q", 0x24},
    {U::kFilter2Bandwidth, "Reverb Filter2 Bandwidth", 59, 1, 1000, 1, 1, kBandwidthHint, kField, kUnitPanel,
     108, 476, "B", 0x24},
    {U::kDryGain, "Reverb Dry Gain", 75, -1502, 1502, 1000, 0, "Reverb dry gain amount", kField, kUnitPanel,
     2, 356, "Dry", 0x22},
    {U::kInputAmount, "Reverb In Amt", 75, 0, 1502, 1000, 0, "Input amount of effect", kField, kUnitPanel,
     126, 120, "Input Vol", 0x24},
    {U::kCombs, "Reverb Depth 1", 8, 0, 128, 8, 0, kDepthHint, kField, kUnitPanel, 126, 250, "Depth 1", 0x24},
    {U::kAllPasses, "Reverb Depth 2", 8, 0, 128, 4, 0, kDepthHint, kField, kUnitPanel, 126, 380, "Depth 2",
     0x24},
};

} // namespace

// The section lives in the base, which is built before Reverb is bound to it. The reference is
// good for as long as the base holds this same section.
TReverbX::TReverbX() : Reverb(MakeSection<TDSPReverbX>()) {
    ApplyIdentity(SectionUnit("FXReverbX"));
    ProgramVersion = 1100;
}

// The table has static storage, so the returned span stays valid after the call.
std::span<const TUnitParam> TReverbX::UnitParams() const {
    return kParams;
}

void TReverbX::InitParameters() {
    TEffectXBase::InitParameters();
    UseSecondKnobStyle({kTime, kDamp, kDelay, kFeedback, kSize});
}

void TReverbX::ParameterChanged(int32_t Index) {
    TEffectXBase::ParameterChanged(Index);
    const float v = GetParamFloat(Index);
    switch (Index) {
    case kTime:
        // The knob range of 0..1270 becomes 0..127 here, and likewise for damping, pre-delay and
        // size: the default time of 1000 is passed on as 100.
        Reverb.SetTime(v * 0.1f);
        break;
    case kDamp:
        Reverb.SetDamping(v * 0.1f);
        break;
    case kDelay:
        Reverb.SetPreDelay(v * 0.1f);
        break;
    case kFeedback:
        // Feedback uses a finer scale than the knobs above, so that -1000..1000 becomes -1..1 and
        // the default of 500 becomes 0.5. The sign survives, so negative feedback is possible.
        Reverb.SetFeedback(v * 0.001f);
        break;
    case kMode:
        Reverb.SetMode(static_cast<uint8_t>(GetParamInt(Index)));
        break;
    case kSize:
        Reverb.SetSize(v * 0.1f);
        break;
    case kWetGain:
        // Gain maps 1000 to 0 dB, so the default leaves the wet level unchanged.
        Reverb.SetWetGain(Gain(v));
        break;
    case kPan:
        Reverb.SetPan(Balance(v));
        break;
    case kMix:
        Reverb.SetMix(Balance(v));
        break;
    case kInvertLeft:
        // The switches compare with 1, so a value other than 1 counts as off.
        Reverb.SetInvertLeft(GetParamInt(Index) == 1);
        break;
    case kInvertRight:
        Reverb.SetInvertRight(GetParamInt(Index) == 1);
        break;
    case kFilter1Power:
        Reverb.SetFilter1Power(GetParamInt(Index) == 1);
        break;
    case kFilter2Power:
        Reverb.SetFilter2Power(GetParamInt(Index) == 1);
        break;
    case kDryGain:
        Reverb.SetDryGain(Gain(v));
        break;
    case kInputAmount:
        Reverb.SetInputAmount(Gain(v));
        break;
    case kCombs:
        // The parameter can reach 128, which still fits the unsigned byte. The value is passed on
        // as it is, even above the 8 combs that can run.
        Reverb.SetCombCount(static_cast<uint8_t>(GetParamInt(Index)));
        break;
    case kAllPasses:
        Reverb.SetAllPassCount(static_cast<uint8_t>(GetParamInt(Index)));
        break;
    default:
        // Each filter's four parameters stand in the order of TFilterSetting, so the distance from
        // its type is the setting: kFilter2Q - kFilter2Type is 2, which is kFilterQ. The power
        // switches lie outside both ranges and have their own cases above.
        if (Index >= kFilter1Type && Index <= kFilter1Bandwidth) {
            SetFilter(Reverb.Filter1, static_cast<TFilterSetting>(Index - kFilter1Type), v);
        } else if (Index >= kFilter2Type && Index <= kFilter2Bandwidth) {
            SetFilter(Reverb.Filter2, static_cast<TFilterSetting>(Index - kFilter2Type), v);
        }
        break;
    }
}

// The section runs at most 8 combs and 4 all-passes: a larger depth shows no number.
int32_t TReverbX::GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value) {
    // The position in a list is the depth itself, so a comb depth of 8 finds "8" and one of 9 runs
    // past the end and gives an empty text. The lists are built on the first call and then reused.
    static const std::vector<std::string> combs{"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    static const std::vector<std::string> allPasses{"0", "1", "2", "3", "4"};
    if (Number == kAllPasses) {
        return ControllerDisplay(Kind, Number, Text, Value, kAllPasses, allPasses);
    }
    // Every other number comes here too. ControllerDisplay compares Number with kCombs itself, so
    // the comb texts are not given to an unrelated parameter.
    return ControllerDisplay(Kind, Number, Text, Value, kCombs, combs);
}

} // namespace FXReverbX

// The caller receives the plugin handle of a unit that outlives this function.
TDSPPLuginX* const* CreateFXReverbX() {
    return (new FXReverbX::TReverbX())->GetPluginHandle();
}
