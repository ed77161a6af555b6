#include "effects/unit_lfo.h"

#include "dsp/numeric_helpers.h"

namespace {

// Steps per second of audio against the control rate the oscillator counts in.
constexpr double kControlRateFactor = 10.0;

} // namespace

TUnitLfo::TUnitLfo(double Amplitude) {
    ShareContext();
    Rejoin();
    SetAmplitude(Amplitude);
}

void TUnitLfo::Rejoin() {
    SetContext(gLfoContext);
}

void TUnitLfo::SetNoteFrequency(double Note) {
    SetFrequency(NoteToFrequency(Note) * kControlRateFactor);
}
