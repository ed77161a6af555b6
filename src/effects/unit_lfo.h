#pragma once

#include "dsp/dsp_oscillator.h"

// The LFO of a modulating unit: an oscillator on the 10 kHz control-rate context, stepped once
// per millisecond of audio, so its frequency is set ten times the rate wanted.
class TUnitLfo : public TDSPOscillator {
public:
    explicit TUnitLfo(double Amplitude);
    // Back onto the control-rate context, after the unit's own context changed.
    void Rejoin();
    // The frequency of a note number, as cycles per second of audio.
    void SetNoteFrequency(double Note);
    double Step() {
        ProcessSample();
        return Output;
    }
};
