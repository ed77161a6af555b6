/*
 * Sums a main table phase and up to four detuned voices into one output sample. The waveform
 * number picks the table, the detune and the spread; detune and the current frequency give the
 * voice increments, while the spread matters only when the phases are reset. Each sample is read
 * first, and Advance then moves the main phase and the voices together.
 */
#include "dsp/detune_oscillator.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>

namespace {

struct TDetuneSetting {
    double detune, spread;
};

// Detune and spread of waveforms 110 to 119.
const TDetuneSetting kSettings[] = {{0.0025, 1.0}, {0.005, 0.9},   {0.0075, 0.7}, {0.01, 0.5},  {0.016, 0.5},
                                    {0.0065, 0.5}, {0.0095, 0.75}, {0.0134, 1.0}, {0.009, 1.0}, {0.02, 1.0}};

// The voices run this much slower or faster than the main phase, per unit of detune.
const double kVoiceDetune[4] = {-1, -1.5, 1.001, 1.6};

} // namespace

TDSPDetuneOsc::TDSPDetuneOsc() {
    SetWaveTable(110);
}

const double* TDSPDetuneOsc::GetTable(int32_t index, int32_t& length) {
    // Waveforms 110 to 117 share one table and differ only in their settings; every other number
    // reads table 118.
    return TDSPTableOscillator::GetTable(index >= 110 && index <= 117 ? 110 : 118, length);
}

void TDSPDetuneOsc::SetWaveTable(int32_t index) {
    TDSPTableOscillator::SetWaveTable(index);
    const bool known = index >= 110 && index <= 119;
    Detune = known ? kSettings[index - 110].detune : 0.012;
    Spread = known ? kSettings[index - 110].spread : 1.0;
    UpdateVoiceIncrements();
}

void TDSPDetuneOsc::UpdateVoiceIncrements() {
    const double f = Frequency * IncrementScale;
    // With a detune of 0.01 the factors are 0.99, 0.985, 1.01001 and 1.016. The cap keeps a
    // voice's own step shorter than the table.
    for (int v = 0; v < 4; ++v)
        VoiceIncrements[v] = std::min((1 + kVoiceDetune[v] * Detune) * f, TableLength - 1.0);
}

void TDSPDetuneOsc::SetFrequency(double hz) {
    TDSPTableOscillator::SetFrequency(hz);
    // Must follow the inherited call, because the voice increments are computed from Frequency.
    UpdateVoiceIncrements();
}

void TDSPDetuneOsc::SetPitch(double note) {
    TDSPTableOscillator::SetPitch(note);
    UpdateVoiceIncrements();
}

void TDSPDetuneOsc::ResetPhase() {
    TDSPTableOscillator::ResetPhase();
    for (int v = 0; v < 4; ++v)
        VoicePhases[v] = Modulo(Phase + Period * 0.2 * (v + 1) * Spread);
}

void TDSPDetuneOsc::PhaseShift(double cycles) {
    TDSPTableOscillator::PhaseShift(cycles);
    for (double& phase : VoicePhases)
        phase = Modulo(phase + Period * cycles);
}

void TDSPDetuneOsc::SyncTo(const TDSPBaseOscillator* other) {
    TDSPTableOscillator::SyncTo(other);
    // A source of another class has no voice phases to copy, so the voices here then keep their
    // own.
    if (const auto* detune = dynamic_cast<const TDSPDetuneOsc*>(other))
        std::copy(std::begin(detune->VoicePhases), std::end(detune->VoicePhases), VoicePhases);
}

double TDSPDetuneOsc::At(double phase) const {
    // The 16-bit cast wraps the index: a phase that rounds up to 65536 reads sample 0.
    return Table[static_cast<uint16_t>(RoundToInt(phase))];
}

void TDSPDetuneOsc::Advance(double increment) {
    Phase = WrapTablePhase(Phase + increment + FMIncrement);
    // Voices that are not heard move on as well, so the lite variant keeps the same phases as the
    // full one.
    for (int v = 0; v < 4; ++v)
        VoicePhases[v] = WrapTablePhase(VoicePhases[v] + VoiceIncrements[v] + FMIncrement);
}

void TDSPDetuneOsc::ProcessSample() {
    double sum = At(Phase);
    for (int v = 0; v < 4; ++v)
        if (VoiceHeard(v))
            sum += At(VoicePhases[v]);
    Output = sum * MixFactor();
}

void TDSPDetuneOsc::ProcessBuffer(double* buffer) {
    TDSPBaseOscillator::ProcessBuffer(buffer);
}
