/*
 * Sets the starting values of a controller state and converts a controller's normalised value
 * according to its kind.
 */
#include "plugin/midi_state.h"

#include "dsp/numeric_helpers.h"

#include <cstring>

std::atomic<bool> gControllerConversion{true};

void InitMidiControllerState(TMidiState& State) {
    // Valid only while TMidiState holds nothing but plain numbers. Zero is also ckLinear, so
    // controllers not given a kind below are linear.
    std::memset(&State, 0, sizeof State);
    State.ControllerValues[7] = 1.0;
    State.ControllerValues[8] = 0.5;
    State.ControllerValues[10] = 0.5;
    State.ControllerValues[11] = 1.0;
    State.ControllerValues[kCtrlPitchBend] = 0.5;
    State.ControllerValues[kCtrlBendRange] = 0.015625; // two of 128 semitones
    State.ControllerValues[kCtrlFineTune] = 0.5;
    State.ControllerValues[kCtrlCoarseTune] = 0.5;
    for (const int c : {70, 71, 76, 77}) {
        State.ControllerKinds[c] = ckBipolar;
    }
    // The output is set to unity gain directly, because converting the cleared value 0 would give
    // -60 dB.
    for (const int c : {72, 73, 74, 75}) {
        State.ControllerKinds[c] = ckDecibels;
        State.ControllerOutputs[c] = 1.0f;
    }
    State.VolumeCtl = 1.0;
    State.Balance = 0.5;
    State.BalanceL = 1.0;
    State.BalanceR = 1.0;
    State.PanCtl = 0.5;
    State.Expression = 1.0;
    State.BendRange = 2.0;
}

// Controller indexes the arrays unchecked and must be 0..133.
float ControllerOutput(const TMidiState& State, int32_t Controller) {
    const double v = State.ControllerValues[Controller];
    switch (State.ControllerKinds[Controller]) {
    case ckBipolar:
        return static_cast<float>(v * 2 - 1);
    case ckDecibels:
        // The value 0.75 gives 0.75 * 80 - 60 = 0 dB, an amplitude factor of 1.
        return DBToAmp(static_cast<float>(v * 80 - 60));
    default:
        return static_cast<float>(v);
    }
}
