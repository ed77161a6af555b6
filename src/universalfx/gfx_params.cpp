/*
 * Turns a change of a plug-in parameter into a setting of the running engine, and describes those
 * parameters to the framework. ParameterChanged translates the plug-in index to an engine
 * identifier; EngineParamChanged then stores a converted base value and runs the target's handler,
 * switches a channel mode, or passes the value to a section, a modulation slot or a table handler.
 * ParamOfId and IdOfParam hold the two directions of that translation and have to be filled before
 * EngineReady is set. Until then the framework's own behaviour is all that runs. The stored
 * channel modes decide whether a right parameter listens to its left twin.
 */
#include "dsp/numeric_helpers.h"
#include "platform/rounding.h"
#include "universalfx/gfx_param_handlers.h"
#include "universalfx/gfx_synth.h"
#include "universalfx/gfx_twins.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Engine parameters that the handling below names.
enum : int32_t {
    // The runs 3..9 and 303..309 both follow TSectionKind, so subtracting the first identifier
    // gives the section: 306 - 303 = 3 is kDelay.
    kReverbIndex = 3,
    kEqIndex = 9,
    kFirstSlotParam = 242,
    kLastSlotParam = 289,
    kProcessTypeId = 290,
    kInAmountFirst = 303,
    kInAmountLast = 309,
};

// The modulation source and destination display kinds.
constexpr int16_t kSourceKind = 70;
constexpr int16_t kDestinationKind = 71;

// The parameters the engine maps to NRPN controllers by default, in this order.
constexpr int16_t kNrpnParams[] = {
    0,   12,  19,  20,  21,  35,  36,  37,  38,  73,  74,  75,  76,  77,  90,  91,  92,  93,  98,  99,  101,
    102, 111, 112, 113, 114, 121, 123, 124, 125, 126, 127, 152, 153, 196, 200, 201, 204, 205, 206, 207, 208,
    211, 212, 213, 214, 215, 222, 291, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310};

// A parameter that is a modulation target is applied through its handler only.
struct TTargetSet {
    std::array<bool, kGfxEngineParams> IsTarget{};
};
// Starts at entry 1 because entry 0 means no target, and its identifier must not mark a parameter
// as modulated.
constexpr TTargetSet MakeTargetSet() {
    TTargetSet set{};
    for (std::size_t i = 1; i < kGfxModTargetTable.size(); ++i) {
        set.IsTarget[static_cast<std::size_t>(kGfxModTargetTable[i].Id)] = true;
    }
    return set;
}

// The set is built on the first call and kept. Id is used as an index unchecked, so it has to lie
// in 0..316.
bool IsTarget(int32_t Id) {
    static const TTargetSet set = MakeTargetSet();
    return set.IsTarget[static_cast<std::size_t>(Id)];
}

// Stored gains count in thousandths: 1000 reaches ParamToGain as 1.0.
double GainOf(int32_t Value) {
    return ParamToGain(Value * 0.001);
}

// The base value of a modulatable parameter from its stored value, by the kind of its range.
double Converted(const TGfxParam& Row, int32_t Value, float Float) {
    // The display kind decides the unit: a stored 25 of kind 46 becomes 2.5 ms, and 136 of kind 27
    // becomes 2 dB. Only kind 28 uses the float value.
    switch (Row.DisplayKind) {
    case 75:
        return GainOf(Value);
    case 49:
        return Value; // hertz
    case 28:
        return NoteToFrequency(Float) * 10; // heard at Float Hz: one LFO step per 1 ms block
    case 27:
        return Value / 68.0; // decibels
    case 46:
        return Value * 0.1; // milliseconds
    default:
        // Both scales end at 1.0 for a full range: 200 * 0.005 and 1000 * 0.001.
        return Row.Max == 200 ? Value * 0.005 : Value * 0.001; // balance or fraction
    }
}

// The section whose power, gains and order the identifier belongs to, by its place in the rows
// of common controls.
struct TCommonRow {
    // The column is the TSectionKind value, so the order of the seven identifiers must match that
    // enum.
    int16_t Ids[7]; // reverb, distortion, phaser, delay, chorus, filter loop, equaliser
};
constexpr TCommonRow kPowerIds{{12, 35, 74, 99, 124, 153, 205}};
constexpr TCommonRow kInvertLeftIds{{22, 39, 78, 106, 128, 198, 209}};
constexpr TCommonRow kInvertRightIds{{23, 40, 79, 105, 129, 197, 210}};
// Which output each left switch inverts: the distortion, chorus and equaliser switch the other
// channel, as their stored programs expect.
constexpr bool kLeftSwitchInvertsRight[7] = {false, true, false, false, true, false, true};
// Six entries only: the reverb has no channel mode.
constexpr int16_t kChannelModeIds[] = {72, 97, 122, 151, 203, 221};

// Gives the column of Id, which callers cast to TSectionKind, or -1 when the row lacks it. In
// kPowerIds, 99 is the fourth entry and yields 3, kDelay.
int32_t KindOf(const TCommonRow& Row, int32_t Id) {
    const auto found = std::find(std::begin(Row.Ids), std::end(Row.Ids), Id);
    return found == std::end(Row.Ids) ? -1 : static_cast<int32_t>(found - std::begin(Row.Ids));
}

} // namespace

// Reads through ParamOfId without testing for -1, so Id must have a plug-in parameter.
int32_t TSynthcardGFXSynth::IdInt(int32_t Id) {
    return GetParamInt(ParamOfId[static_cast<std::size_t>(Id)]);
}

float TSynthcardGFXSynth::IdFloat(int32_t Id) {
    return GetParamFloat(ParamOfId[static_cast<std::size_t>(Id)]);
}

void TSynthcardGFXSynth::InitParameters() {
    TDSPPLuginX::InitParameters();
    if (!EngineReady) {
        return;
    }
    for (const TGfxParam& row : kGfxParams) {
        const int16_t param = ParamOfId[static_cast<std::size_t>(row.Id)];
        // An engine parameter the unit did not map has no descriptor to fill.
        if (param < 0) {
            continue;
        }
        ParamDescriptor& desc = ParamInfo(param);
        switch (row.Filler) {
        case TGfxFiller::Int:
            SetParamInfo(row.DisplayKind, desc, row.Name, row.Flags, row.Default, row.Min, row.Max, row.Hint);
            break;
        case TGfxFiller::Float:
            SetParamInfoFloat(row.DisplayKind, desc, row.Name, row.Flags, row.Default, row.Min, row.Max,
                              static_cast<float>(row.Min), static_cast<float>(row.Max), 0.1f, 0, row.Hint);
            break;
        case TGfxFiller::Scaled:
            SetParamInfoScaled(row.DisplayKind, desc, row.Name, row.Flags, row.Default, row.Min, row.Max,
                               0.1f, row.Hint);
            break;
        }
        desc.IsGlobal = row.Global;
    }
    // Places the section panels' controls only; the unit's own panel takes a separate call with
    // true.
    PlaceControls(false);
}

void TSynthcardGFXSynth::ParameterChanged(int32_t Index) {
    TDSPPLuginX::ParameterChanged(Index);
    // Handlers reach into the sections' filters, so nothing goes to the engine while either of
    // these two is null. The framework has had its turn by then.
    if (!EngineReady || !Distortion().Filter3.Filter || !Delay().Filter2.Filter || Index < 0 ||
        Index >= static_cast<int32_t>(IdOfParam.size())) {
        return;
    }
    const int16_t id = IdOfParam[static_cast<std::size_t>(Index)];
    // Framework parameters carry -1 here and stop at this test.
    if (id >= 0 && id < kGfxEngineParams) {
        EngineParamChanged(id);
    }
}

// Picks the mode by identifier range: 105 lies in 99..123 and gives the delay's. Identifiers
// outside these ranges get 0, so they never follow a twin.
uint8_t TSynthcardGFXSynth::ChannelModeOf(int32_t Id) const {
    if (Id >= 35 && Id <= 73) {
        return DistChannelMode;
    }
    if (Id >= 74 && Id <= 98) {
        return PhaserChannelMode;
    }
    if (Id >= 99 && Id <= 123) {
        return DelayChannelMode;
    }
    if (Id >= 124 && Id <= 152) {
        return ChorusChannelMode;
    }
    if (Id >= 153 && Id <= 204) {
        return XFilterChannelMode;
    }
    if (Id >= 205 && Id <= 222) {
        return EqChannelMode;
    }
    return 0;
}

// Goes through ParameterChanged, so each base value is converted again and its handler runs anew.
// While ModTargetCount is still 0 the loop does nothing.
void TSynthcardGFXSynth::ReapplyTargets(int32_t Low, int32_t High) {
    for (int32_t t = 1; t < ModTargetCount; ++t) {
        const int16_t id = kGfxModTargetTable[static_cast<std::size_t>(t)].Id;
        if (id >= Low && id <= High) {
            ParameterChanged(ParamOfId[static_cast<std::size_t>(id)]);
        }
    }
}

// Each case stores the mode before it re-applies the section's targets, so that the handlers see
// the new mode and not the old one.
void TSynthcardGFXSynth::ChannelModeChanged(int32_t Id) {
    const auto mode = static_cast<uint8_t>(IdInt(Id));
    switch (Id) {
    case 72:
        DistChannelMode = mode;
        ReapplyTargets(35, 73);
        break;
    case 97:
        PhaserChannelMode = mode;
        ReapplyTargets(74, 98);
        break;
    case 122:
        DelayChannelMode = mode;
        ReapplyTargets(99, 123);
        break;
    case 151:
        ChorusChannelMode = mode;
        ReapplyTargets(124, 152);
        break;
    case 203:
        XFilterChannelMode = mode;
        ReapplyTargets(153, 204);
        break;
    // The caller passes identifiers from kChannelModeIds only, which leaves 221, the equaliser's.
    default:
        EqChannelMode = mode;
        ReapplyTargets(205, 222);
        break;
    }
}

void TSynthcardGFXSynth::EngineParamChanged(int32_t Id) {
    const TGfxParam& row = kGfxParams[static_cast<std::size_t>(Id)];
    if (IsTarget(Id)) {
        // The base value must be stored before the handler runs, as the handler scales it by 1 +
        // X. With X = 0 the parameter takes effect unmodulated.
        BaseValue[static_cast<std::size_t>(Id)] = static_cast<float>(Converted(row, IdInt(Id), IdFloat(Id)));
        RunHandler(Id, 0.0);
        return;
    }
    if (std::find(std::begin(kChannelModeIds), std::end(kChannelModeIds), Id) != std::end(kChannelModeIds)) {
        ChannelModeChanged(Id);
        return;
    }
    // In mode "Left" a right switch, type, length or stage count takes its left twin's value,
    // and a change of the left one is passed on to the right.
    const int16_t left = kGfxTwinMap.LeftOf[static_cast<std::size_t>(Id)];
    const int32_t source = left >= 0 && ChannelModeOf(Id) == 1 ? left : Id;
    const int32_t v = IdInt(source);
    const bool on = v == 1;
    if (const int32_t kind = KindOf(kPowerIds, Id); kind >= 0) {
        Section(static_cast<TSectionKind>(kind))->SetActive(on);
    } else if (const int32_t kind = KindOf(kInvertLeftIds, Id); kind >= 0) {
        TDSPStereoEffect& section = *Section(static_cast<TSectionKind>(kind));
        // The table swaps the output for some sections: 39 is the distortion's left switch, column
        // 1, and therefore inverts the right output, while 40 inverts the left.
        kLeftSwitchInvertsRight[kind] ? section.SetInvertRight(on) : section.SetInvertLeft(on);
    } else if (const int32_t kind = KindOf(kInvertRightIds, Id); kind >= 0) {
        TDSPStereoEffect& section = *Section(static_cast<TSectionKind>(kind));
        kLeftSwitchInvertsRight[kind] ? section.SetInvertLeft(on) : section.SetInvertRight(on);
    } else if (Id >= kReverbIndex && Id <= kEqIndex) {
        // Identifier 5 gives 5 - 3 = 2, the phaser, and v is the slot it moves to.
        SetSectionOrder(Section(static_cast<TSectionKind>(Id - kReverbIndex)), v);
    } else if (Id >= kInAmountFirst && Id <= kInAmountLast) {
        Section(static_cast<TSectionKind>(Id - kInAmountFirst))->SetInputAmount(GainOf(v));
    } else if (Id >= kFirstSlotParam && Id <= kLastSlotParam) {
        SlotChanged(Id);
    } else if (const TGfxParamEntry& entry = GfxParamHandler(Id); entry.Handler) {
        // Index is the distance from the run's first identifier: with First 40, identifier 42
        // would give 2. The float comes from the same source as v, so a following right parameter
        // gets both from its left twin.
        entry.Handler(*this, {entry.First, Id - entry.First, v, IdFloat(source), on});
    }
    const int16_t right = kGfxTwinMap.RightOf[static_cast<std::size_t>(Id)];
    if (right >= 0 && ChannelModeOf(Id) == 1) {
        // The right twin passes through this whole function, where the source rule picks the left
        // value. Its own stored value is not overwritten here, so it is available again in mode 0.
        EngineParamChanged(right);
    }
}

int32_t TSynthcardGFXSynth::GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text,
                                                 double Value) {
    if (!EngineReady) {
        return TDSPPLuginX::GetControllerDisplay(Kind, Number, Text, Value);
    }
    int32_t param = -1;
    double plain = 0;
    // A controller with no parameter behind it shows dashes; the 1 returned here and at the end
    // goes with a text set in this method.
    if (!MapControllerToParam(Kind, Number, Value, param, plain)) {
        Text = "---";
        return 1;
    }
    const int32_t v = RoundToInt(plain);
    const int16_t id = param < static_cast<int32_t>(IdOfParam.size())
                           ? IdOfParam[static_cast<std::size_t>(param)]
                           : int16_t{-1};
    const int16_t kind = ParamInfo(param).DisplayKind;
    // A value outside the list gives an empty text instead of reading past its end.
    const auto pick = [&](std::initializer_list<const char*> Names) {
        Text = v >= 0 && v < static_cast<int32_t>(Names.size()) ? *(Names.begin() + v) : "";
    };
    // The test of id keeps a framework parameter with the same display kind out of this branch.
    if (id >= 0 && kind == kSourceKind) {
        pick({"---", "FXLFO1", "FXLFO2", "FXLFO3", "FXLFO4", "FXLFO5", "FXLFO6"});
    } else if (id >= 0 && kind == kDestinationKind) {
        // The value is an index into the target table, limited by ModTargetCount and not by the
        // table's size.
        Text = v >= 0 && v < ModTargetCount ? kGfxModTargetTable[static_cast<std::size_t>(v)].Name : "";
    } else if (id >= kReverbIndex && id <= kEqIndex) {
        Text = v >= 0 && v < kSlots ? std::to_string(v) : "";
    } else if (id == 68) {
        pick({"No Clip", "Pre", "Post", "Pre-+", "Post-+"});
    } else if (id == kProcessTypeId) {
        pick({"Series", "Parallel"});
    } else if (id == 71) {
        pick({"Linear"});
    } else if (std::find(std::begin(kChannelModeIds), std::end(kChannelModeIds), id) !=
               std::end(kChannelModeIds)) {
        pick({"LeftRight", "Left"});
    } else if (id == 311) {
        Text = v >= 0 && v <= 8 ? std::to_string(v) : "";
    } else if (id == 312) {
        Text = v >= 0 && v <= 4 ? std::to_string(v) : "";
    } else {
        // Framework parameters, whose id is -1, and engine parameters without special names get
        // the framework's text.
        return TDSPPLuginX::GetControllerDisplay(Kind, Number, Text, Value);
    }
    return 1;
}

void TSynthcardGFXSynth::SetDefaultControllerMap() {
    // The framework's defaults go in first; the engine's parameters are added after them.
    TDSPPLuginX::SetDefaultControllerMap();
    if (!EngineReady) {
        return;
    }
    for (int16_t id : kNrpnParams) {
        MapParamToNRPN(ParamOfId[static_cast<std::size_t>(id)]);
    }
}
