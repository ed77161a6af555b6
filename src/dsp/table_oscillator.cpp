/*
 * Reads a wave table at a moving phase and blends neighbouring samples. SetWaveTable fixes the
 * table, its length and its cycle; the pitch and frequency setters turn Hz into table samples per
 * output sample through IncrementScale, which depends on both the cycle and the sample rate. The
 * block path wraps the phase once and then steps through the buffer, while the single-sample path
 * wraps before each read and leaves the stepping to Advance. Phases and shifts given by callers
 * are in cycles and are multiplied by Period here.
 */
#include "dsp/table_oscillator.h"

#include "dsp/numeric_helpers.h"
#include "dsp/wave_tables.h"

#include <algorithm>
#include <cmath>

TDSPTableOscillator::TDSPTableOscillator() {
    // This already reads Context->InvSampleRate, so the base constructor must leave a usable
    // Context.
    SetWaveTable(6);
}

void TDSPTableOscillator::SetContext(TDSPContext* ctx) {
    TDSPBaseOscillator::SetContext(ctx);
    IncrementScale = Period * Context->InvSampleRate;
}

const double* TDSPTableOscillator::GetTable(int32_t index, int32_t& length) {
    return GetWaveTable(index, length);
}

void TDSPTableOscillator::TableHook() {}

void TDSPTableOscillator::SetWaveTable(int32_t index) {
    Table = GetTable(index, TableLength);
    PhaseRange = PhaseMax = TableLength;
    Period = index >= 93 && index <= 105 ? 256 : TableLength;
    // Table 48 holds five cycles: played down by that much, it sounds at the pitch asked for.
    Transpose = index == 48 ? -27.89 : 0;
    InvTableLength = TableLength < 1 ? 0 : 1.0 / TableLength;
    InvPeriod = Period < 1 ? 0 : 1.0 / Period;
    // At 44100 Hz a cycle of 256 samples played at 441 Hz steps 2.56 table samples per output
    // sample.
    IncrementScale = Period * Context->InvSampleRate;
}

double TDSPTableOscillator::Modulo(double x) const {
    double r = x - std::floor(x * InvTableLength) * TableLength;
    // The rounded inverse can put the floor one off near a multiple of the length, hence both
    // corrections. Their order matters: adding the length to a tiny negative r can round to
    // exactly TableLength, which the second test turns into 0.
    if (r < 0)
        r += TableLength;
    if (r >= TableLength)
        r -= TableLength;
    return r;
}

namespace {

// The bodies of WrapTablePhase and Interpolate, which the per-sample paths below take inline:
// in position-independent code another definition of a member may take its place at load
// time, so the compiler calls the member instead of inlining it, at about a third of a step.
inline double WrapIntoTable(const TDSPTableOscillator& osc, double phase) {
    return phase >= osc.TableLength || phase < 0 ? osc.Modulo(phase) : phase;
}

inline double ReadTableAt(const TDSPTableOscillator& osc, double h, int32_t& k) {
    const double* table = osc.Table;
    // Rounding h - 0.5 acts as a floor: 3.25 gives k = 3 and weight 0.25. If a whole h lands on
    // the sample below, the weight is 1 and the value read is the same.
    k = RoundToInt(h - 0.5);
    const double next = k + 1 == osc.TableLength ? table[0] : table[k + 1];
    return table[k] + (next - table[k]) * (h - k);
}

} // namespace

double TDSPTableOscillator::WrapTablePhase(double phase) const {
    return WrapIntoTable(*this, phase);
}

double TDSPTableOscillator::Interpolate(double h, int32_t& k) const {
    return ReadTableAt(*this, h, k);
}

void TDSPTableOscillator::ProcessSample() {
    Phase = WrapIntoTable(*this, Phase);
    int32_t k;
    Output = ReadTableAt(*this, Phase, k);
}

void TDSPTableOscillator::Advance(double increment) {
    Phase += increment + FMIncrement;
}

void TDSPTableOscillator::ProcessBuffer(double* buffer) {
    const double f = Increment + FMIncrement;
    double h = Modulo(Phase);
    const int32_t last = Context->LastMsSample;
    // A run that provably stays inside the table needs no wrapping test per sample.
    const double reach = (Context->MsLength + 4) * f;
    // The four extra steps leave room for rounding in the running sum. With 256 samples, h = 100,
    // f = 2 and MsLength 32, reach is 72 and 172 stays inside. For negative f, reach is negative
    // too; f = 0 takes the tested path, which changes nothing.
    const bool staysInside = (f > 0 && h + reach < TableLength) || (f < 0 && h + reach > 0);
    int32_t k;
    for (int32_t i = 0; i <= last; ++i) {
        buffer[i] = Amplitude * ReadTableAt(*this, h, k);
        h += f;
        if (!staysInside)
            h = WrapIntoTable(*this, h);
    }
    Phase = h;
}

void TDSPTableOscillator::ProcessConnected() {
    FollowPitchPort(0);
    // The first sample of the port sets the amplitude for the whole block.
    Amplitude = Inputs[1][0];
    ProcessBuffer(OutBuffer);
}

void TDSPTableOscillator::SetTableFrequency(double hz) {
    Frequency = std::clamp(hz, 1e-7, 600000.0);
    // The cap keeps one step shorter than the table, before any FMIncrement is added.
    Increment = std::min(Frequency * IncrementScale, TableLength - 1.0);
}

void TDSPTableOscillator::SetPitch(double note) {
    PitchValue = Note = note;
    // Only the sounding frequency is transposed; Note and PitchValue keep the note asked for.
    SetTableFrequency(NoteToFrequency(std::clamp(note + Transpose, -128.0, 256.0)));
}

void TDSPTableOscillator::SetFrequency(double hz) {
    // The comparison is with the limited frequency, and Transpose is not applied on this path.
    if (hz == Frequency)
        return;
    SetTableFrequency(hz);
    Note = FrequencyToNote(Frequency);
}

void TDSPTableOscillator::ResetPhase() {
    Phase = Period * StartPhase;
}

double TDSPTableOscillator::GetPeriod(bool unit) {
    return unit ? 1.0 : Period;
}

double TDSPTableOscillator::GetTableLength() {
    return TableLength;
}

double TDSPTableOscillator::GetSampleLength() {
    return TableLength;
}

void TDSPTableOscillator::PhaseShift(double cycles) {
    Phase += Period * cycles;
    while (Phase >= TableLength)
        Phase -= TableLength;
    while (Phase < 0)
        Phase += TableLength;
}

void TDSPTableOscillator::SetFM(double cycles) {
    FMIncrement = Period * cycles;
}

int32_t TDSPTableOscillator::ProcessAtPhase(double& phase) {
    int32_t k;
    // Phase stays where it is and Amplitude is not applied.
    Output = Interpolate(Modulo(Period * phase), k);
    return k;
}

void TDSPTableOscillator::ProcessPhaseOffset(double& offset) {
    int32_t k;
    // The offset shifts this one read only; Phase then advances as if there were none.
    Output = Interpolate(Modulo(Period * offset + Phase), k) * Amplitude;
    Advance(Increment);
}

TSineOsc2::TSineOsc2() {
    SetWaveTable(36);
}
