/*
 * Takes MIDI events in and turns them into notes, program changes, parameter values and modulation
 * state. While the plug-in is active, events wait in a queue until FlushMidiEvents; otherwise they
 * are handled at once. Controller events are looked up in ControllerMap, scaled to 0..1, bent by
 * each row's curve and sent to that row's target. Internal targets land in
 * MidiState.ControllerValues, from which ControllerChanged, UpdatePitchBend and UpdateModulation
 * derive the values kept beside them.
 */
#include "plugin/dsp_plugin_x.h"

#include "platform/dsp_lock.h"
#include "platform/rounding.h"
#include "plugin/curve_value.h"
#include "plugin/midi_names.h"

#include <algorithm>
#include <cmath>

namespace {

double Clamp01(double Value) {
    return std::clamp(Value, 0.0, 1.0);
}

// The mapping key of an event: the controller or parameter number of the numbered sources.
int32_t MappingKey(int16_t Status, const TPluginMidiEvent& Event) {
    // Pressure and pitch bend events share key 0, so each of these statuses has a single mapping.
    return Status == cstRPN || Status == cstNRPN || Status == cstCC ? Event.Data1 : 0;
}

} // namespace

void TDSPPLuginX::ProcessMidiEvents(const TPluginMidiEvent& Event) {
    if (!Active) {
        ProcessMidiEvent(Event);
        return;
    }
    TDspLockGuard lock;
    MidiQueue.Add(Event);
}

void TDSPPLuginX::FlushMidiEvents() {
    if (MidiQueue.Empty()) {
        return;
    }
    TDspLockGuard lock;
    // The handlers run with the DSP lock held, so a slow one holds up whatever else is waiting for
    // it.
    MidiQueue.Flush([this](const TPluginMidiEvent& Event) { ProcessMidiEvent(Event); });
}

void TDSPPLuginX::ProcessMidiEvent(const TPluginMidiEvent& Event) {
    switch (Event.Status) {
    case cstRPN:
    case cstNRPN:
    case cstKeyPressure:
    case cstCC:
    case cstChannelPressure:
    case cstPitchBend:
        ApplyController(Event.Status, Event);
        break;
    case 22:
        ParameterChanged(Event.Data1);
        break;
    // Notes are dropped while inactive, whereas controllers and program changes still take effect.
    case 128:
        if (Active) {
            NoteActivity = 0;
            NoteOff(Event);
        }
        break;
    case 144:
        if (Active) {
            NoteActivity = 0;
            if (Event.Data2 != 0) {
                NoteOn(Event);
            } else {
                // In MIDI a note-on with velocity 0 means note-off, so NoteOff gets a copy with
                // the status rewritten and Data2 still 0.
                TPluginMidiEvent off = Event;
                off.Status = 128;
                NoteOff(off);
            }
        }
        break;
    case 192:
        // The program number is taken from Data2; a negative value in either field drops the
        // event.
        if (Event.Data1 >= 0 && Event.Data2 >= 0) {
            SetProgram(Event.Data2);
        }
        break;
    default:
        break;
    }
}

// Controller 118 selects the program given in Data2, and 119 resets the DSP whatever its value.
// Events get here from a mapping without rows or from a row of target kind 2.
void TDSPPLuginX::ProcessMidiData(const TPluginMidiEvent& Event) {
    if (Event.Status != cstCC) {
        return;
    }
    if (Event.Data1 == 118) {
        SetProgram(Event.Data2);
    } else if (Event.Data1 == 119) {
        ResetDSP();
    }
}

// An event without a mapping is dropped. One whose mapping has no rows goes to ProcessMidiData
// unscaled, and rows with a negative Target are skipped, so ApplyTarget needs no lower bound
// check.
void TDSPPLuginX::ApplyController(int16_t Status, const TPluginMidiEvent& Event) {
    const int32_t key = MappingKey(Status, Event);
    TParamCtrlMapping* mapping = ControllerMap.GetMapping(Status, key);
    if (mapping == nullptr) {
        return;
    }
    double value = 0.0;
    switch (Status) {
    case cstRPN:
    case cstNRPN:
        value = Event.Data2 / 16383.0;
        break;
    case cstChannelPressure:
        value = Event.Data1 / 127.0;
        break;
    case cstPitchBend:
        // Data2 is signed here: 0 gives 0.5 and 8191 gives 1. The lowest value, -8192, comes out
        // just below 0, which the clamp after the switch corrects.
        value = (Event.Data2 * (1.0 / 8191.0) + 1.0) * 0.5;
        break;
    default:
        value = Event.Data2 / 127.0;
        break;
    }
    value = Clamp01(value);
    if (mapping->Rows.empty()) {
        ProcessMidiData(Event);
        return;
    }
    for (const TParamCtrlRow& row : mapping->Rows) {
        if (row.Target >= 0) {
            ApplyTarget(row, key, Status, Event, value);
        }
    }
}

void TDSPPLuginX::ApplyTarget(const TParamCtrlRow& Row, int32_t Key, int16_t Status,
                              const TPluginMidiEvent& Event, double Value) {
    const double x = CurveValue(Row.Curve, static_cast<float>(Value), static_cast<float>(Row.Start),
                                static_cast<float>(Row.End), static_cast<float>(Row.RippleDepth),
                                static_cast<float>(Row.RippleRate));
    switch (Row.TargetKind) {
    case 0:
        if (Row.Target < NumParamInfos) {
            const ParamDescriptor& desc = ParamInfo(Row.Target);
            // An integer row uses the raw Data2 as the parameter value if it lies in the
            // parameter's range: with a range of 0 to 10, a 5 sets 5. A 64 falls outside and takes
            // the curved, normalized path.
            if (Row.AsInteger && Event.Data2 >= desc.MinValue && Event.Data2 <= desc.MaxValue) {
                SetParamFloat(Row.Target, static_cast<float>(Event.Data2));
            } else {
                SetParamNormalized(Row.Target, static_cast<float>(x));
            }
        }
        break;
    case 1:
        ApplyInternalController(Row.Target, Key, Event, x);
        break;
    case 2: {
        TPluginMidiEvent out = Event;
        // The curved value is put back on the scale of its source: 1.0 becomes 16383 for RPN and
        // NRPN, and 8191 for pitch bend, where 0.0 becomes -8192.
        if (Status == cstRPN || Status == cstNRPN) {
            out.Data2 = static_cast<int16_t>(RoundToInt(x * 16383));
        } else if (Status == cstPitchBend) {
            out.Data2 = static_cast<int16_t>(RoundToInt(x * 16383) - 8192);
        } else {
            out.Data2 = static_cast<int16_t>(std::min(RoundToInt(x * 127), 127));
        }
        ProcessMidiData(out);
        break;
    }
    case 3:
        // Target is the input port and Extra the link on it. Both are checked per event because
        // links come and go after the row is set up. The doubling puts unity gain at 0.5.
        if (Row.Target < static_cast<int32_t>(Inputs.size()) &&
            Row.Extra < Inputs[static_cast<std::size_t>(Row.Target)].NumLinks() && Row.Extra >= 0) {
            Inputs[static_cast<std::size_t>(Row.Target)].Links[static_cast<std::size_t>(Row.Extra)]->Gain =
                x * 2;
            SendHostMessage(2036);
        }
        break;
    default:
        break;
    }
}

void TDSPPLuginX::ApplyInternalController(int32_t Target, int32_t Key, const TPluginMidiEvent& Event,
                                          double X) {
    double* values = MidiState.ControllerValues;
    // Coarse controller and parameter of volume and pan.
    const auto coarse = [&](int32_t Controller, int32_t Param, bool Mapped) {
        // A mapped volume or pan goes straight into the parameter, and the controller value is
        // left untouched.
        if (Mapped) {
            SetParamNormalized(Param, static_cast<float>(X));
        } else {
            values[Controller] = X;
        }
        ControllerChanged(Key, Controller);
    };
    // The fine part (the low 7 of 14 bits) of the volume or pan parameter.
    const auto fine = [&](int32_t Controller, int32_t Param, bool Mapped) {
        values[Controller] = X;
        if (Mapped) {
            // Integer division drops the old fine part before the new one is added. A parameter at
            // 0.503 gives 8241, cut to 8192; X of 0.5 adds 64, so the result is 8256 / 16384,
            // about 0.504.
            const int32_t coarseBits = RoundToInt(GetParamNormalized(Param) * 16384.0) / 128 * 128;
            SetParamNormalized(Param, static_cast<float>((coarseBits + X * 128) / 16384.0));
        }
        ControllerChanged(Key, Controller);
    };
    switch (Target) {
    case 7:
        coarse(7, kParamVolume, VolumeMapped);
        break;
    case 10:
        coarse(10, kParamPan, PanMapped);
        break;
    case 39:
        fine(39, kParamVolume, VolumeMapped);
        break;
    case 42:
        fine(42, kParamPan, PanMapped);
        break;
    case 120:
        AllSoundOff(Event.Channel());
        break;
    case 121:
        ResetMidiState(0);
        break;
    case 123:
        AllNotesOff(Event.Channel());
        break;
    // These channel mode messages have no effect; listing them keeps them out of the default
    // branch, which would handle them as ordinary controllers.
    case 122:
    case 124:
    case 125:
    case 126:
    case 127:
        break;
    case kCtrlKeyPressure:
        MidiState.KeyPressures[std::clamp<int32_t>(Event.Data1, 0, 127)] = X;
        KeyPressureChanged(std::clamp<int32_t>(Event.Data1, 0, 127));
        break;
    case kCtrlPitchBend:
        values[kCtrlPitchBend] = X;
        // The centre, X = 0.5, gives -0.5, which UpdatePitchBend maps back to exactly no bend.
        BendRaw = X * 16383 - 8192;
        UpdatePitchBend();
        break;
    case kCtrlBendRange: {
        values[kCtrlBendRange] = X;
        const int32_t r = RoundToInt(X * 16384);
        // The upper 7 bits are the whole part of the range and the lower 7 its fraction: 320 gives
        // 2 + 64/127, about 2.5.
        MidiState.BendRange = (r % 128) * (1.0 / 127.0) + r / 128;
        UpdatePitchBend();
        break;
    }
    default:
        if (Target >= 0 && Target < kMidiControllerCount) {
            values[Target] = X;
            ControllerChanged(Key, Target);
        }
        break;
    }
}

void TDSPPLuginX::ControllerChanged(int32_t Channel, int32_t Controller) {
    TDSPBasePlugin::ControllerChanged(Channel, Controller);
    if (Controller < 0 || Controller >= kMidiControllerCount) {
        return;
    }
    const double* c = MidiState.ControllerValues;
    // A coarse controller n below 32 combined with its fine controller n + 32.
    const auto combined = [&](int32_t n) { return Clamp01(c[n] + c[n + 32] / 127.0); };
    // A fine controller is handled as its coarse partner, so 42 runs the case for 10 and either
    // half refreshes the combined value.
    const int32_t coarse = Controller >= 32 && Controller < 64 ? Controller - 32 : Controller;
    switch (coarse) {
    case 1:
        MidiState.ModWheel = combined(1);
        UpdateModulation();
        break;
    case 2:
        MidiState.Breath = combined(2);
        UpdateModulation();
        break;
    case 4:
        MidiState.Foot = combined(4);
        break;
    case 5:
        MidiState.PortamentoTime = combined(5);
        break;
    case 6:
        MidiState.DataEntry = combined(6);
        break;
    case 7:
        // When the controller is mapped, the parameter has already been set by
        // ApplyInternalController, so the separate controller value stays out of it.
        if (!VolumeMapped) {
            MidiState.VolumeCtl = combined(7);
            if (FollowVolume) {
                ParameterChanged(kParamVolume);
            }
        }
        break;
    case 8: {
        const double b = c[8] + c[40] / 127.0;
        // The middle, 0.5, leaves both sides at 1. Moving away raises one side to 2 and lowers the
        // other to 0.75: at 1.0 the left is 0.75 and the right 2.
        if (b >= 0.5) {
            MidiState.BalanceL = 1 - (b - 0.5) * 0.5;
            MidiState.BalanceR = (b - 0.5) * 2 + 1;
        } else {
            MidiState.BalanceL = (0.5 - b) * 2 + 1;
            MidiState.BalanceR = 1 - (0.5 - b) * 0.5;
        }
        MidiState.Balance = Clamp01(b);
        ParameterChanged(kParamPan);
        break;
    }
    case 10:
        if (!PanMapped) {
            MidiState.PanCtl = combined(10);
            if (FollowPan) {
                ParameterChanged(kParamPan);
            }
        }
        break;
    case 11:
        MidiState.Expression = combined(11);
        ParameterChanged(kParamVolume);
        break;
    case 12:
        MidiState.Effect1 = combined(12);
        break;
    case 13:
        MidiState.Effect2 = combined(13);
        break;
    case 70:
    case 92:
    case kCtrlChannelPressure:
        UpdateModulation();
        break;
    case kCtrlFineTune: {
        const int32_t r = RoundToInt(c[kCtrlFineTune] * 16384);
        // The upper 7 bits count whole steps around 64 and the lower 7 count hundredths: 8192
        // gives 0 and 8242 gives 0.5.
        MidiState.Tuning = r / 128 - 64 + (r % 128) * 0.01;
        TuningChanged();
        break;
    }
    case kCtrlCoarseTune:
        MidiState.Tuning = RoundToInt(c[kCtrlCoarseTune] * 16384) / 128 - 64;
        TuningChanged();
        break;
    default:
        break;
    }
}

void TDSPPLuginX::ResetMidiState(uint8_t Channel) {
    TDSPBasePlugin::ResetMidiState(Channel);
    // BendRaw lives outside MidiState, so it is derived again from the controller value once the
    // base reset has run.
    BendRaw = MidiState.ControllerValues[kCtrlPitchBend] * 16383 - 8192;
    UpdatePitchBend();
}

// Maps BendRaw from -8192..8191 to -1..1 before scaling. With BendDepth 1 and BendRange 2, a full
// upward bend gives 1.
void TDSPPLuginX::UpdatePitchBend() {
    const double bend = (BendRaw + 8192) / 16383 * 2 - 1;
    BendFactor = BendDepth * 0.5 * MidiState.BendRange * bend;
}

// Must run again after a change to any of its inputs, since the depths are stored, not computed on
// use. With modulation disabled they keep their last values.
void TDSPPLuginX::UpdateModulation() {
    if (!ModulationEnabled) {
        return;
    }
    const double* c = MidiState.ControllerValues;
    const double s = c[70];
    const double t = c[92];
    // The three sources add up without a limit: wheel and breath both at 1 give 2 before ModDepth
    // is applied.
    float m = static_cast<float>(MidiState.ModWheel + MidiState.Breath + c[kCtrlChannelPressure]);
    m = static_cast<float>(m * ModDepth);
    float* depths = MidiState.ModDepths;
    // Controller 70 steepens this depth: with m = 1 it runs from 2 at s = 0 to 6 at s = 1.
    depths[0] = static_cast<float>((2 * s + 1) * 2 * m);
    depths[1] = 0.5f * m;
    depths[2] = 4.0f * m;
    depths[3] = 0.25f * m;
    depths[4] = 6.0f * m;
    depths[5] = static_cast<float>((3 * s + 1) * 0.75 * m);
    depths[6] = static_cast<float>(0.25 * t);
    depths[7] = static_cast<float>(t + 0.1 * m);
    depths[8] = 0.0f;
    depths[9] = static_cast<float>((2 * s + 1) * m);
}
