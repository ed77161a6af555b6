/*
 * Exchanges numbered messages with the host, keeps the table that maps MIDI controllers to
 * parameters, and lets the user pick a parameter with a click. HandleHostMessage answers by
 * writing into the object that the message's argument points to, or by sending another message
 * through SendHostMessage. ControllerMap is filled by several methods, and BuildControllerMap
 * derives the per-parameter controller numbers from it. A pick runs from PickMidi through
 * ControlClicked to the installed MIDI learn handler.
 */
#include "plugin/dsp_plugin_x.h"

#include "base/message_boxes.h"
#include "platform/dsp_lock.h"
#include "platform/rounding.h"
#include "platform/service_slot.h"
#include "plugin/midi_names.h"

namespace {

// Yields the pointer only if the variant holds exactly a T*. A wrong type and a null pointer both
// come out as null, so one test covers both.
template <class T> T* Argument(THostText& Text) {
    T** pointer = std::get_if<T*>(&Text);
    return pointer != nullptr ? *pointer : nullptr;
}

} // namespace

template <> TSeamDescription<TMidiLearnHandler> DescribeSeam() {
    return {"MIDI learn",
            {
                SeamMember<&TMidiLearnHandler::ShowParamDetails>("ShowParamDetails"),
                SeamMember<&TMidiLearnHandler::MapToNextController>("MapToNextController"),
            }};
}

TMidiLearnHandler SetMidiLearnHandler(TMidiLearnHandler Handler) {
    return ServiceSlot<TMidiLearnHandler>::Instance().Install(std::move(Handler));
}

void TDSPPLuginX::SendHostMessage(int32_t Code, THostText Text, int32_t Int1, int32_t Int2, double Value1,
                                  double Value2) {
    // Messages are dropped while no host callback is set.
    if (HostCallback) {
        HostCallback(this, Code, Text, Int1, Int2, Value1, Value2);
    }
}

int32_t TDSPPLuginX::HandleHostMessage(int32_t Code, THostText Text, int32_t Int1, int32_t Int2,
                                       double Value1, double Value2) {
    switch (Code) {
    case 2044:
        NotifyHost();
        break;
    case 2047:
        // Some requests are answered by sending on the same arguments under another code, as here
        // and in 2073; 2071 does so with both values set to zero.
        SendHostMessage(2031, Text, Int1, Int2, Value1, Value2);
        break;
    case 2052:
        if (TStream* stream = Argument<TStream>(Text)) {
            WriteState(*stream);
        }
        break;
    case 2053:
        if (TStream* stream = Argument<TStream>(Text)) {
            ReadState(*stream);
        }
        break;
    case 2055:
        ReloadProgram();
        break;
    case 2066:
        // Value2 arrives as a double and is rounded; any result but 0 gives an empty bank name.
        if (std::string* text = Argument<std::string>(Text)) {
            *text = RoundToInt(Value2) == 0 ? BankName : std::string();
        }
        break;
    case 2067:
        if (std::string* text = Argument<std::string>(Text)) {
            *text = GetProgramName(RoundToInt(Value1));
        }
        break;
    case 2068:
        if (auto* list = Argument<std::vector<std::string>>(Text)) {
            GetBankList(*list);
        }
        break;
    case 2069:
        if (auto* list = Argument<std::vector<std::string>>(Text)) {
            GetProgramList(*list);
        }
        break;
    case 2071:
        SendHostMessage(2070, Text, Int1, Int2, 0.0, 0.0);
        break;
    case 2073:
        SendHostMessage(2072, Text, Int1, Int2, Value1, Value2);
        break;
    case 2074:
        ResetControllers();
        break;
    default:
        break;
    }
    // Unknown codes and unsuitable arguments return 1 as well, so the result does not tell whether
    // anything was done.
    return 1;
}

void TDSPPLuginX::SetParamFromGUI(int32_t Index, float Value) {
    {
        TDspLockGuard lock;
        RefreshAfterChange();
        // Solo belongs to a host's mixer, not to the plug-in's own editor.
        if (Index == kParamSolo) {
            // Leaves the whole method, so the host gets no message about solo either.
            return;
        }
        SetParamNormalized(Index, Value);
    }
    // Sent after the lock is released, so the host's callback does not run under it; the parameter
    // index travels in Value2.
    SendHostMessage(2070, {}, 0, 0, 0.0, Index);
}

void TDSPPLuginX::SetDefaultControllerMap() {
    TDSPBasePlugin::SetDefaultControllerMap();
    TParamCtrlMap& map = ControllerMap;
    // The arguments are the table, the target kind, the target and the controller number.
    map.AddMapping(cstCC, 1, 7, 7);
    map.AddMapping(cstCC, 1, 10, 10);
    map.AddMapping(cstChannelPressure, 1, kCtrlChannelPressure, 0);
    map.AddMapping(cstKeyPressure, 1, kCtrlKeyPressure, 0);
    map.AddMapping(cstPitchBend, 1, kCtrlPitchBend, 0);
    map.AddMapping(cstRPN, 1, kCtrlBendRange, 0);
    map.AddMapping(cstRPN, 1, kCtrlFineTune, 1);
    map.AddMapping(cstRPN, 1, kCtrlCoarseTune, 2);
    map.AddMapping(cstCC, 2, 118, 118);
    // GetMapping can return null for an unmapped number, so the name may be set only after the
    // mapping has been added.
    map.GetMapping(cstCC, 118)->Name = "Plugin Program";
    map.AddMapping(cstCC, 2, 119, 119);
    map.GetMapping(cstCC, 119)->Name = "Reset All LFO";
    for (int32_t n = 0; n < 128; ++n) {
        // 7 and 10 are mapped above; 96 to 101 are MIDI's data increment, data decrement and NRPN
        // and RPN selectors, which are not ordinary value controllers.
        const bool reserved = n == 7 || n == 10 || (n >= 96 && n <= 101);
        if (!reserved && !MidiControllerNames[static_cast<std::size_t>(n)].empty()) {
            map.AddMapping(cstCC, 1, n, n);
        }
    }
}

void TDSPPLuginX::SetMidiLearnDefaults() {
    // Deleting first removes any other rows on these two controllers, so only the standard ones
    // remain.
    ControllerMap.DeleteMapping(cstCC, 7);
    ControllerMap.DeleteMapping(cstCC, 10);
    ControllerMap.AddMapping(cstCC, 1, 7, 7);
    ControllerMap.AddMapping(cstCC, 1, 10, 10);
}

namespace {

// The port and link of the Index-th input link counted over all inputs, or false.
bool NthInputLink(const TInputOutPutArray& Inputs, int32_t Index, int32_t& Port, int32_t& Link) {
    // Takes each port's link count off the index until it falls inside a port. With ports of 2 and
    // 3 links, index 3 becomes port 1, link 1.
    for (std::size_t p = 0; p < Inputs.size(); ++p) {
        if (Index < Inputs[p].NumLinks()) {
            Port = static_cast<int32_t>(p);
            Link = Index;
            return true;
        }
        Index -= Inputs[p].NumLinks();
    }
    return false;
}

// The framework parameter a controller number drives by default, or -1.
int32_t DefaultControllerParam(int32_t Number) {
    switch (Number) {
    case 18:
        return TDSPPLuginX::kParamMute;
    case 19:
        return TDSPPLuginX::kParamSolo;
    case 110:
        return TDSPPLuginX::kParamBypass;
    default:
        // Maps 111 to 115 onto parameters 5 to 9.
        return Number >= 111 && Number <= 115 ? Number - 106 : -1;
    }
}

} // namespace

// Adds the default mapping of a single controller and marks it as learned. A number without a
// default leaves row null, and the map stays as it was.
void TDSPPLuginX::UpdateControllerMap(int32_t Kind, int32_t Number) {
    TParamCtrlRow* row = nullptr;
    int32_t port = 0;
    int32_t link = 0;
    if (Kind == cstRPN) {
        // Undoes the shift by 6 that ApplyControllerMap uses: RPN 4 drives parameter 10.
        row = ControllerMap.AddMapping(cstRPN, 0, Number + 6, Number);
    } else if (Kind == cstNRPN) {
        if (NthInputLink(Inputs, Number, port, link)) {
            row = ControllerMap.AddMappingExtra(cstNRPN, 3, link, port, Number);
        }
    } else if (Kind == cstCC) {
        if (Number == 7 || Number == 10) {
            row = ControllerMap.AddMapping(cstCC, 1, Number, Number);
        } else if (const int32_t param = DefaultControllerParam(Number); param >= 0) {
            row = ControllerMap.AddMapping(cstCC, 0, param, Number);
        }
    }
    if (row != nullptr) {
        row->Learned = true;
    }
}

// Replaces the whole map with the defaults, between BeginUpdate and EndUpdate. Clear drops every
// earlier mapping, learned ones included.
void TDSPPLuginX::ApplyControllerMap() {
    TParamCtrlMap& map = ControllerMap;
    map.BeginUpdate();
    map.Clear();
    for (int32_t i = kFrameworkParams; i < NumParams; ++i) {
        map.AddMapping(cstRPN, 0, i, i - 6);
    }
    map.AddMapping(cstCC, 1, 7, 7);
    map.AddMapping(cstCC, 1, 10, 10);
    for (const int32_t number : {18, 19, 110, 111, 112, 113, 114, 115}) {
        map.AddMapping(cstCC, 0, DefaultControllerParam(number), number);
    }
    map.AddMapping(cstPitchBend, 1, kCtrlPitchBend, 0);
    map.AddMapping(cstKeyPressure, 1, kCtrlKeyPressure, 0);
    map.AddMapping(cstChannelPressure, 1, kCtrlChannelPressure, 0);
    int32_t port = 0;
    int32_t link = 0;
    // The running number k counts the links over all input ports and is also the NRPN number; the
    // loop ends at the first number without a link.
    for (int32_t k = 0; NthInputLink(Inputs, k, port, link); ++k) {
        if (TParamCtrlRow* row = map.AddMappingExtra(cstNRPN, 3, link, port, k)) {
            row->Learned = true;
        }
    }
    map.EndUpdate();
}

void TDSPPLuginX::BuildControllerMap() {
    TDSPBasePlugin::BuildControllerMap();
    const auto hasParamRow = [&](int32_t Number) {
        const TParamCtrlMapping* mapping = ControllerMap.GetMapping(cstCC, Number);
        return mapping != nullptr &&
               std::any_of(mapping->Rows.begin(), mapping->Rows.end(),
                           [](const auto& row) { return row.TargetKind == 0 && row.Target >= 0; });
    };
    VolumeMapped = hasParamRow(7);
    // The plug-in follows volume only while controller 7 drives no parameter; pan and controller
    // 10 work the same way below.
    FollowVolume = !VolumeMapped;
    PanMapped = hasParamRow(10);
    FollowPan = !PanMapped;
    for (TParamState& state : ParamStates) {
        // -1 means no controller; clearing first removes numbers from an earlier map.
        std::fill(std::begin(state.Controllers), std::end(state.Controllers), int16_t{-1});
    }
    const auto mark = [&](const TCCMappings& table, int32_t Slot) {
        for (std::size_t number = 0; number < table.size(); ++number) {
            if (!table[number]) {
                continue;
            }
            for (const TParamCtrlRow& row : table[number]->Rows) {
                // Only learned rows that aim at an existing parameter count. Each slot holds one
                // number, and a higher one overwrites a lower: if 20 and 74 both drive a
                // parameter, 74 stays.
                if (row.Learned && row.TargetKind == 0 && row.Target >= 0 &&
                    row.Target < static_cast<int32_t>(ParamStates.size())) {
                    ParamStates[static_cast<std::size_t>(row.Target)].Controllers[Slot] =
                        static_cast<int16_t>(number);
                }
            }
        }
    };
    // Slots 0, 1 and 2 hold the CC, RPN and NRPN number.
    mark(ControllerMap.CCMappings, 0);
    mark(ControllerMap.RPNMappings, 1);
    mark(ControllerMap.NRPNMappings, 2);
}

// Kind 0 only shows an explanation. Any other kind is remembered and arms the next click on a
// control, which ControlClicked then handles.
void TDSPPLuginX::PickMidi(int32_t Kind) {
    if (Kind == 0) {
        ShowInfo("Allows mapping of MIDI controller to parameter by clicking on any visible control...");
        return;
    }
    PickKind = Kind;
    Picking = true;
    SelectOnEditor();
}

void TDSPPLuginX::ControlClicked(int32_t Param) {
    if (!HasGUI || !Picking || Param < 0 || Param >= NumParams) {
        return;
    }
    // One click ends the pick. The flag is cleared before the handler runs, so a handler that
    // starts a new pick keeps it.
    Picking = false;
    const TMidiLearnHandler handler = ServiceSlot<TMidiLearnHandler>::Instance().Current();
    // Kind 1 shows the parameter's details; other kinds are handed on for mapping. If the handler
    // lacks the function, the click has no further effect.
    if (PickKind == 1) {
        if (handler.ShowParamDetails) {
            handler.ShowParamDetails(*this, Param);
        }
    } else if (handler.MapToNextController) {
        handler.MapToNextController(*this, Param, PickKind);
    }
}
