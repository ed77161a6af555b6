#pragma once

#include "plugin/midi_names.h"

#include <atomic>
#include <cstdint>

// How a controller's normalised value converts for use.
enum TControllerKind : uint8_t { ckLinear = 0, ckBipolar = 1, ckDecibels = 2 };

// A plug-in's MIDI controller state: the pressure of every key, the normalised value of every
// internal controller with its converted value, and the values that the built-in plug-in base
// derives from several controllers.
struct TMidiState {
    double KeyPressures[128];
    double ControllerValues[kMidiControllerCount];
    uint8_t ControllerKinds[kMidiControllerCount];
    float ControllerOutputs[kMidiControllerCount];
    // Each coarse controller combined with its fine one.
    double ModWheel;
    double Breath;
    double Foot;
    double PortamentoTime;
    double DataEntry;
    double VolumeCtl;
    double Balance; // 0..1
    double BalanceL;
    double BalanceR;
    double PanCtl;
    double Expression;
    double Effect1;
    double Effect2;
    double BendRange; // semitones
    double Tuning;    // semitones
    float ModDepths[10];
};

// Clears the record and sets the defaults: full volume and expression, centred balance, pan,
// pitch bend and tuning, a bend range of two semitones.
void InitMidiControllerState(TMidiState& State);

// The converted value of controller Controller for its kind: bipolar -1..1, decibels -60..+20 dB
// as an amplitude factor, linear as it is.
float ControllerOutput(const TMidiState& State, int32_t Controller);

// Whether a controller change converts the value (TDSPBasePlugin::ControllerChanged); off while a
// plug-in resets its controllers. Shared by every plug-in.
extern std::atomic<bool> gControllerConversion;
