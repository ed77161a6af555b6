/*
 * Translates the wrapper's MIDI events into short messages for the host's queue, each status byte
 * being the message kind plus the channel, as in 176 + 3 = 179 for a controller on channel 3. In
 * MIDI program mode ProcessMidiEvent sends some controllers and the program changes directly;
 * other events go through the base class. Resets, sound-off and notes-off run the base's handling
 * first and then tell the plug-in.
 */
#include "plugin/midi_names.h"
#include "vsthost/vst_plugin_master.h"

#include <algorithm>

namespace {

constexpr int32_t kResetAllControllers = 121;

// Controllers the plug-in base handles itself: volume, balance, pan, expression, their fine
// parts, and the channel-mode messages.
bool HandledByBase(int32_t Controller) {
    // A fine part has its controller's number plus 32: 7 goes with 39, 11 with 43.
    for (const int32_t own : {7, 8, 10, 11, 39, 40, 42, 43, 120, 121, 123}) {
        if (Controller == own) {
            return true;
        }
    }
    return false;
}

// Controllers that reach the plug-in untouched in MIDI program mode.
bool PassedInProgramMode(int32_t Controller) {
    // The limit leaves out 120, 121 and 123, so those channel-mode messages still take the base's
    // path even in program mode.
    return HandledByBase(Controller) && Controller < 120;
}

} // namespace

void TVSTPluginMaster::SetDefaultControllerMap() {
    TParamCtrlMap& map = ControllerMap;
    // Each mapping must be added before its name is set, since the result of GetMapping is used
    // without a null test.
    map.AddMapping(cstChannelPressure, 2, kCtrlChannelPressure, 0);
    map.GetMapping(cstChannelPressure, 0)->Name = "ChanAft";
    map.AddMapping(cstKeyPressure, 2, kCtrlKeyPressure, 0);
    map.GetMapping(cstKeyPressure, 0)->Name = "KeyAft";
    map.AddMapping(cstPitchBend, 2, kCtrlPitchBend, 0);
    map.GetMapping(cstPitchBend, 0)->Name = "PitchBend";
    for (int32_t n = 0; n < 128; ++n) {
        const std::string& name = MidiControllerNames[static_cast<std::size_t>(n)];
        // A controller number without a name gets no mapping at all.
        if (name.empty()) {
            continue;
        }
        if (HandledByBase(n)) {
            map.AddMapping(cstCC, 1, n, n);
        } else {
            map.AddMapping(cstCC, 2, n, n);
            map.GetMapping(cstCC, n)->Name = name.substr(0, TParamCtrlMapping::kNameMax);
        }
    }
}

void TVSTPluginMaster::ProcessMidiEvent(const TPluginMidiEvent& Event) {
    if (MidiProgramMode) {
        const int32_t channel = Event.Channel();
        // Returning here keeps the base from handling the same controller a second time.
        if (Event.Status == cstCC && PassedInProgramMode(Event.Data1)) {
            Host->AddMidiEvent(176 + channel, Event.Data1, Event.Data2);
            return;
        }
        // Data1 carries the bank and Data2 the program. The bank goes first because a MIDI
        // receiver applies it at the next program change.
        if (Event.Status == 192) {
            SendBankSelect(channel, std::clamp<int32_t>(Event.Data1, 0, 16383));
            Host->AddMidiEvent(192 + channel, Event.Data2, 0);
            return;
        }
    }
    TDSPPLuginX::ProcessMidiEvent(Event);
}

// The bank before a program change as both bank controllers: the form of the global bank-select
// mode, which is 0 for every plug-in.
void TVSTPluginMaster::SendBankSelect(int32_t Channel, int32_t Bank) {
    // Bank 300 is sent as 2 on controller 0 and 44 on controller 32, since 2 * 128 + 44 = 300.
    Host->AddMidiEvent(176 + Channel, 0, Bank / 128);
    Host->AddMidiEvent(176 + Channel, 32, Bank % 128);
}

void TVSTPluginMaster::ProcessMidiData(const TPluginMidiEvent& Event) {
    const int32_t channel = Event.Channel();
    switch (Event.Status) {
    case cstRPN:
    case cstNRPN: {
        const bool registered = Event.Status == cstRPN;
        // Clamping to 14 bits keeps both halves of the number, and of the value below, within
        // 0..127.
        const int32_t number = std::clamp<int32_t>(Event.Data1, 0, 16383);
        const int32_t value = std::clamp<int32_t>(Event.Data2, 0, 16383);
        // The parameter is selected before its value is sent, as data entry applies to the
        // parameter last selected. Number 130 becomes 1 and 2, value 8192 becomes 64 and 0.
        Host->AddMidiEvent(176 + channel, registered ? 101 : 99, number / 128);
        Host->AddMidiEvent(176 + channel, registered ? 100 : 98, number % 128);
        Host->AddMidiEvent(176 + channel, 6, value / 128);
        Host->AddMidiEvent(176 + channel, 38, value % 128);
        break;
    }
    case cstKeyPressure:
        Host->AddMidiEvent(160 + channel, Event.Data1, Event.Data2);
        break;
    case cstCC:
        Host->AddMidiEvent(176 + channel, Event.Data1, Event.Data2);
        break;
    case cstChannelPressure:
        // Channel pressure has a single data byte, so the last one is 0.
        Host->AddMidiEvent(208 + channel, Event.Data1, 0);
        break;
    case cstPitchBend: {
        uint8_t lsb = 0;
        uint8_t msb = 0;
        PitchBendToMidiBytes(Event.Data2, lsb, msb);
        Host->AddMidiEvent(224 + channel, lsb, msb);
        break;
    }
    default:
        break;
    }
}

void TVSTPluginMaster::ResetMidiState(uint8_t Channel) {
    TDSPPLuginX::ResetMidiState(Channel);
    // Channel 0 stands for all 16, so it cannot be reset alone here: 0 gives 0..15, 3 gives 3..3
    // and 200 gives 15..15.
    const int32_t first = Channel == 0 ? 0 : std::min<int32_t>(Channel, 15);
    const int32_t last = Channel == 0 ? 15 : first;
    for (int32_t channel = first; channel <= last; ++channel) {
        Host->AddMidiEvent(176 + channel, kResetAllControllers, 0);
    }
}

void TVSTPluginMaster::AllSoundOff(int32_t Channel) {
    TDSPPLuginX::AllSoundOff(Channel);
    Host->AllSoundOff(Channel);
}

void TVSTPluginMaster::AllNotesOff(int32_t Channel) {
    TDSPPLuginX::AllNotesOff(Channel);
    Host->AllNotesOff(Channel);
}

void TVSTPluginMaster::GetMidiKeyName(std::vector<std::string>& List) {
    List = Host->GetMidiKeyName();
}

void TVSTPluginMaster::NoteOn(const TPluginMidiEvent& Event) {
    Host->AddMidiEvent(144 + Event.Channel(), Event.Data1, Event.Data2);
}

void TVSTPluginMaster::NoteOff(const TPluginMidiEvent& Event) {
    // The event's release velocity is not passed on; the plug-in gets 0.
    Host->AddMidiEvent(128 + Event.Channel(), Event.Data1, 0);
}
