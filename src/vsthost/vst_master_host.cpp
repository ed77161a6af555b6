/*
 * Links the wrapper with its host in both directions: parameter changes from the plug-in go out
 * through a postback, while host messages, program lists and program copies come in.
 * QueueAutomation posts a record, HandleDeferredUpdate receives it and ApplyDeferredData passes it
 * on under the DSP lock. HandleHostMessage answers some codes itself and leaves the others to the
 * base class. MidiProgramMode decides whether program and bank lists are the fixed MIDI ones or
 * the base's.
 */
#include "engine/postback.h"
#include "platform/dsp_lock.h"
#include "platform/rounding.h"
#include "vsthost/vst_plugin_master.h"

#include <vector>

namespace {

constexpr int32_t kAutomationUpdate = 10002;

} // namespace

TPostbackMethod TVSTPluginMaster::DeferredUpdates() {
    return PostbackMethod<TVSTPluginMaster, &TVSTPluginMaster::HandleDeferredUpdate>(this);
}

// The plug-in's thread, whichever it is: the change is queued in the fields of the postback
// record, so nothing is allocated here, and handled on the window thread.
void TVSTPluginMaster::QueueAutomation(int Index, float Value) {
    // The index is shifted into the wrapper's numbering before it is queued: plug-in parameter 3
    // travels as kFirstHostedParam + 3, and ApplyDeferredData checks it against NumParams in that
    // form.
    PostbackCall(kAutomationUpdate, nullptr, DeferredUpdates(), Value, Index + kFirstHostedParam);
}

void TVSTPluginMaster::HandleDeferredUpdate(const TPostbackRecord& Record) {
    // A record can still arrive once destruction has begun; it is dropped before any other member
    // is used.
    if (Destroying) {
        return;
    }
    if (Record.RequestCode == kAutomationUpdate) {
        ApplyDeferredData(Record.Extra, Record.Value);
    }
}

// The host learns of an automated parameter (2035 with its index) and of the change (2070).
void TVSTPluginMaster::ApplyDeferredData(int32_t Index, float /*Value*/) {
    if (Index < 0 || Index >= NumParams) {
        return;
    }
    // Held to the end of the function, so both messages go out under one hold of the lock.
    TDspLockGuard lock;
    SendHostMessage(2035, {}, 0, 0, Index);
    HandleHostMessage(2071, {}, Index, 0, 0.0, 0.0);
}

int32_t TVSTPluginMaster::HandleHostMessage(int32_t Code, THostText Text, int32_t Int1, int32_t Int2,
                                            double Value1, double Value2) {
    // Each pointer is null when Text holds another alternative, and the pointer it leads to may
    // itself be null, hence the double test before every write below.
    auto* text = std::get_if<std::string*>(&Text);
    auto* list = std::get_if<std::vector<std::string>*>(&Text);
    switch (Code) {
    case 2039:
        ShowEditor();
        return 1;
    case 2062:
        return Host->EditorShown() ? 1 : 0;
    case 2063:
        if (auto* place = std::get_if<void**>(&Text); place && *place) {
            **place = Host.get();
        }
        return 1;
    case 2066:
    case 2067:
        // Outside MIDI program mode the break leads to the base class's answer at the end;
        // returning 1 keeps the base from seeing the message.
        if (!MidiProgramMode) {
            break;
        }
        if (text && *text) {
            **text = std::to_string(RoundToInt(Value1));
        }
        return 1;
    case 2068:
        if (!MidiProgramMode) {
            break;
        }
        if (list && *list) {
            GetBankList(**list);
        }
        return 1;
    case 2069:
        if (!MidiProgramMode) {
            break;
        }
        if (list && *list) {
            GetProgramList(**list);
        }
        return 1;
    case 2074:
        // The base class handles this code too, after the plug-in has been reset.
        Host->Reset();
        break;
    default:
        break;
    }
    return TDSPPLuginX::HandleHostMessage(Code, Text, Int1, Int2, Value1, Value2);
}

void TVSTPluginMaster::GetProgramList(std::vector<std::string>& List) {
    if (!MidiProgramMode) {
        TDSPPLuginX::GetProgramList(List);
        return;
    }
    List.clear();
    for (int n = 0; n < 128; ++n) {
        List.push_back(std::to_string(n) + "-MIDI");
    }
}

void TVSTPluginMaster::GetBankList(std::vector<std::string>& List) {
    if (!MidiProgramMode) {
        TDSPPLuginX::GetBankList(List);
        return;
    }
    List.clear();
    List.push_back("0-");
}

// Through the plug-in's own copy when it has one; otherwise its values and name are carried to
// the target program by hand.
bool TVSTPluginMaster::CopyProgram(int32_t Target) {
    if (!Host->Loaded()) {
        return false;
    }
    // A non-zero answer is taken to mean that the plug-in did the copy, so only the selection is
    // left to move.
    if (Host->Dispatch(effCopyProgram, Target) != 0) {
        Host->SetProgram(Target);
        SelectStoredProgram(Host->GetProgram());
        return true;
    }
    // Values and name must be read before SetProgram, because afterwards the same calls would
    // reach the target program and the source would be lost.
    const int count = Host->ParamCount();
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    for (int k = 0; k < count; ++k) {
        Host->GetParameter(k, values[static_cast<std::size_t>(k)]);
    }
    const std::string name = GetProgramName(CurrentProgram());
    Host->SetProgram(Target);
    // The wrapper follows the program the host reports, which need not be Target if the plug-in
    // did not switch.
    SelectStoredProgram(Host->GetProgram());
    for (int k = 0; k < count; ++k) {
        Host->SetParameter(k, values[static_cast<std::size_t>(k)]);
    }
    Host->SetProgramName(name);
    return false;
}
