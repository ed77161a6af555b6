/*
 * Turns a plug-in's controller map into the rows and texts of a list. ControllerRows collects one
 * row per source in an order fixed by the filter, and the text functions then name a row's source,
 * a target or a whole mapping. The rows hold plain pointers into the map, so they are valid only
 * as long as the mappings they point to exist.
 */
#include "plugin/ui/controller_rows.h"

#include "base/string_helpers.h"
#include "plugin/dsp_base_plugin.h"
#include "plugin/midi_names.h"

namespace {

void AddTable(std::vector<TControllerRow>& Rows, TCCMappings& Table, int32_t Kind, bool MappedOnly) {
    for (std::size_t n = 0; n < Table.size(); ++n) {
        if (!MappedOnly || Table[n]) {
            // The number is the place in the table, even when unmapped places are skipped: with
            // places 3 and 7 mapped, the rows carry 3 and 7.
            Rows.push_back({Kind, Table[n].get(), static_cast<int32_t>(n)});
        }
    }
}

void AddSingles(std::vector<TControllerRow>& Rows, TParamCtrlMap& Map, bool MappedOnly) {
    // These sources have a single mapping each instead of a table, so their rows carry the number
    // 0.
    const std::pair<int32_t, TParamCtrlMapping*> singles[] = {
        {cstChannelPressure, Map.ChannelPressureMapping.get()},
        {cstKeyPressure, Map.KeyPressureMapping.get()},
        {cstPitchBend, Map.PitchBendMapping.get()}};
    for (const auto& [kind, entry] : singles) {
        if (!MappedOnly || entry != nullptr) {
            Rows.push_back({kind, entry, 0});
        }
    }
}

} // namespace

std::vector<TControllerRow> ControllerRows(TParamCtrlMap& Map, TControllerFilter Filter) {
    std::vector<TControllerRow> rows;
    switch (Filter) {
    case cfStandard:
        AddSingles(rows, Map, false);
        for (int32_t n = 0; n < kCCNumbers; ++n) {
            const std::size_t place = static_cast<std::size_t>(n);
            // A table shorter than kCCNumbers still gives a row for each controller, with a null
            // Entry for the places it lacks.
            rows.push_back({cstCC, place < Map.CCMappings.size() ? Map.CCMappings[place].get() : nullptr, n});
        }
        break;
    case cfRPN:
        AddTable(rows, Map.RPNMappings, cstRPN, false);
        break;
    case cfNRPN:
        AddTable(rows, Map.NRPNMappings, cstNRPN, false);
        break;
    case cfAllMappings:
        AddSingles(rows, Map, true);
        AddTable(rows, Map.CCMappings, cstCC, true);
        AddTable(rows, Map.RPNMappings, cstRPN, true);
        AddTable(rows, Map.NRPNMappings, cstNRPN, true);
        break;
    }
    return rows;
}

std::string ControllerRowText(const TControllerRow& Row, TControllerFilter Filter) {
    const std::string number = std::to_string(Row.Number);
    switch (Row.Kind) {
    case cstCC:
        return number;
    case cstRPN:
        // The prefix is needed where kinds are mixed: RPN 5 reads "5" under cfRPN and "RPN-5"
        // under cfAllMappings.
        return Filter == cfRPN ? number : "RPN-" + number;
    case cstNRPN:
        return Filter == cfNRPN ? number : "NRPN-" + number;
    case cstKeyPressure:
        return "KeyAft";
    case cstChannelPressure:
        return "ChanAft";
    case cstPitchBend:
        return "PitchWheel";
    default:
        return "---";
    }
}

std::string TargetText(TDSPBasePlugin& Plugin, const TParamCtrlRow& Target, const char* AliasText) {
    switch (Target.TargetKind) {
    case 0:
        // An index out of range reads "Reserved", the same as a parameter with neither name nor
        // caption.
        if (Target.Target >= 0 && Target.Target < Plugin.NumParams) {
            const ParamDescriptor& descriptor = Plugin.ParamInfo(Target.Target);
            return !descriptor.Name.empty()      ? descriptor.Name
                   : !descriptor.Caption.empty() ? descriptor.Caption
                                                 : "Reserved";
        }
        return "Reserved";
    case 1:
        return Target.Target >= 0 && Target.Target < kMidiControllerCount
                   ? MidiControllerNames[static_cast<std::size_t>(Target.Target)]
                   : std::string();
    case 2:
        return AliasText;
    case 3:
        return Plugin.GetInputName(Target.Target, Target.Extra);
    default:
        return {};
    }
}

std::string MappingText(TDSPBasePlugin& Plugin, const TParamCtrlMapping& Mapping) {
    std::string text = Trim(Mapping.Name);
    if (text.empty() && !Mapping.Rows.empty()) {
        // Only the first target names the mapping; further ones do not show in this text.
        text = TargetText(Plugin, Mapping.Rows.front(), "Alias(Set The Label)");
    }
    // A first target that yields no text, such as one of an unknown kind, also ends here.
    return text.empty() ? "No Target" : text;
}
