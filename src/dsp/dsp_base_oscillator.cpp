/*
 * Drives an oscillator sample by sample: ProcessSample computes Output from Phase, the result is
 * scaled by an amplitude, and Advance moves Phase on. The block operations differ only in where
 * pitch, amplitude, increment and pulse width come from: ports, buffers or the fields themselves.
 * Evaluation at another phase swaps Phase for a moment and restores it, so the running phase is
 * not disturbed. Before Process can sound, AllocResources must have made the buffers and something
 * must have filled them, as InitOscBuffers does.
 */
#include "dsp/dsp_base_oscillator.h"

#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"

#include <algorithm>

TDSPBaseOscillator::TDSPBaseOscillator() {
    // Gives the pitch and amplitude ports a signal to read from the start, since the connected
    // operations use both without a null test.
    Inputs[0] = Signal48;
    Inputs[1] = OneSignal;
}

void TDSPBaseOscillator::AllocResources() {
    TDSPControl::AllocResources();
    if (!Buffered)
        return;
    double** optional[] = {&PhaseModBuffer, &SyncBuffer, &SyncPhaseBuffer, &PulseWidthBuffer};
    // The default Mode, pulse width alone, wants the phase modulation and pulse width buffers.
    // With the two fixed ones that makes four buffers of 440 doubles, 1760 in one allocation.
    const bool wanted[] = {(Mode & (kModePhaseMod | kModePulseWidth)) != 0, (Mode & kModeSync) != 0,
                           (Mode & (kModePhaseMod | kModeSync)) != 0,
                           (Mode & (kModePulseWidth | kModeSync)) != 0};
    const int32_t count = 2 + static_cast<int32_t>(std::count(std::begin(wanted), std::end(wanted), true));
    oscMemory_ = std::make_unique<double[]>(static_cast<size_t>(count) * kWorkBufferLength);
    double* next = oscMemory_.get();
    AmplitudeBuffer = next;
    // Each assignment steps next by one buffer, so the pieces lie end to end and oscMemory_ owns
    // them all.
    IncrementBuffer = next += kWorkBufferLength;
    for (int k = 0; k < 4; ++k)
        if (wanted[k])
            *optional[k] = next += kWorkBufferLength;
}

void TDSPBaseOscillator::FreeResources() {
    TDSPControl::FreeResources();
    oscMemory_.reset();
}

void TDSPBaseOscillator::ClearPointers() {
    TDSPControl::ClearPointers();
    IncrementBuffer = AmplitudeBuffer = PhaseModBuffer = nullptr;
    SyncBuffer = SyncPhaseBuffer = PulseWidthBuffer = nullptr;
}

void TDSPBaseOscillator::FollowPitchPort(int32_t index) {
    // PitchValue holds the note before Transpose, so it compares directly with the port; a steady
    // port skips the conversion to a frequency.
    if (Inputs[0][index] != PitchValue)
        SetPitch(Inputs[0][index]);
}

void TDSPBaseOscillator::BlockSample(int32_t i, double amplitude, double increment) {
    ProcessSample();
    Output *= amplitude;
    OutBuffer[i] = Output;
    Advance(increment);
}

void TDSPBaseOscillator::Process() {
    for (int32_t i = 0; i <= Context->LastBlockSample; ++i)
        BlockSample(i, AmplitudeBuffer[i], IncrementBuffer[i]);
}

void TDSPBaseOscillator::ProcessConnected() {
    // Pitch is taken once, from the block's first sample, while amplitude is followed at every
    // sample.
    FollowPitchPort(0);
    for (int32_t i = 0; i <= Context->LastBlockSample; ++i)
        BlockSample(i, Inputs[1][i], Increment);
}

void TDSPBaseOscillator::ProcessConnectedSample() {
    FollowPitchPort(DSPSampleIndex);
    BlockSample(DSPSampleIndex, Inputs[1][DSPSampleIndex], Increment);
}

void TDSPBaseOscillator::ProcessIncBuffer() {
    // This updates the pitch fields only; the phase moves by IncrementBuffer, not by the Increment
    // computed here.
    FollowPitchPort(0);
    for (int32_t i = 0; i <= Context->LastBlockSample; ++i)
        BlockSample(i, Inputs[1][i], IncrementBuffer[i]);
}

void TDSPBaseOscillator::ProcessConnectedPW() {
    FollowPitchPort(0);
    for (int32_t i = 0; i <= Context->LastBlockSample; ++i) {
        PulseWidth = Inputs[2][i];
        BlockSample(i, Inputs[1][i], Increment);
    }
}

void TDSPBaseOscillator::ProcessConnectedSamplePW() {
    FollowPitchPort(DSPSampleIndex);
    PulseWidth = Inputs[2][DSPSampleIndex];
    BlockSample(DSPSampleIndex, Inputs[1][DSPSampleIndex], Increment);
}

void TDSPBaseOscillator::ModSyncSample(int32_t i) {
    // Sync acts on a rising edge. For the inputs -1, 0.5, 0.7, 0, 0.2 the phase is loaded at the
    // second and fifth samples; 0.7 does nothing because only a value at or below zero arms it
    // again.
    if (SyncBuffer[i] <= 0) {
        SyncArmed = true;
    } else if (SyncArmed) {
        Phase = SyncPhaseBuffer[i];
        SyncArmed = false;
    }
    // The modulation applies to this sample alone. Restoring Phase before Advance keeps the
    // offsets from adding up over the block.
    const double running = Phase;
    Phase += PhaseModBuffer[i];
    ProcessSample();
    Phase = running;
    Output *= AmplitudeBuffer[i];
    OutBuffer[i] = Output;
    Advance(IncrementBuffer[i]);
}

void TDSPBaseOscillator::ProcessModSync() {
    for (int32_t i = 0; i <= Context->LastBlockSample; ++i)
        ModSyncSample(i);
}

void TDSPBaseOscillator::ProcessModSyncPW() {
    for (int32_t i = 0; i <= Context->LastBlockSample; ++i) {
        PulseWidth = PulseWidthBuffer[i];
        ModSyncSample(i);
    }
}

void TDSPBaseOscillator::ProcessIncPW() {
    for (int32_t i = 0; i <= Context->LastBlockSample; ++i) {
        PulseWidth = PulseWidthBuffer[i];
        BlockSample(i, AmplitudeBuffer[i], IncrementBuffer[i]);
    }
}

void TDSPBaseOscillator::ProcessBuffer(double* buffer) {
    // Runs for a millisecond of samples, not for BlockLength, and the caller's buffer must hold
    // that many.
    for (int32_t i = 0; i <= Context->LastMsSample; ++i) {
        Tick();
        buffer[i] = Output;
    }
}

void TDSPBaseOscillator::SetFrequency(double hz) {
    if (hz == Frequency)
        return;
    Frequency = std::clamp(hz, 1e-9, 600000.0);
    Increment = FreqToDelta(Frequency);
    // Keeps the step below one cycle per sample, however high the frequency.
    if (Increment >= 1)
        Increment = 0.999;
    Note = FrequencyToNote(Frequency);
}

void TDSPBaseOscillator::SetPitch(double note) {
    PitchValue = note;
    // Note 60 with a Transpose of 12 gives a Note of 72 while PitchValue stays 60. Only the
    // frequency uses the clamped note; Note itself keeps the full value.
    Note = note + Transpose;
    Frequency = NoteToFrequency(std::clamp(Note, -128.0, 256.0));
    Increment = std::min(Frequency * Context->InvSampleRate, 0.999);
}

void TDSPBaseOscillator::SetAmplitude(double value) {
    Amplitude = value;
}

void TDSPBaseOscillator::ResetPhase() {
    Phase = StartPhase;
}

void TDSPBaseOscillator::TriggerNote(const TNoteRecord& note) {
    if (!note.KeepPhase)
        ResetPhase();
}

void TDSPBaseOscillator::ApplyAmplitude() {
    Output *= Amplitude;
    Advance(Increment);
}

void TDSPBaseOscillator::Advance(double increment) {
    Phase += increment;
    // With the initial values a phase of 96.01 drops to 48.01. That is a whole number of cycles,
    // so a waveform repeating every cycle continues without a jump.
    if (Phase > PhaseMax)
        Phase -= PhaseRange;
}

double TDSPBaseOscillator::GetPeriod(bool) {
    return 1.0;
}

double TDSPBaseOscillator::GetTableLength() {
    return 1.0;
}

double TDSPBaseOscillator::GetSampleLength() {
    return 1.0;
}

void TDSPBaseOscillator::PhaseShift(double) {}

void TDSPBaseOscillator::SetFM(double cycles) {
    FMIncrement = cycles;
}

int32_t TDSPBaseOscillator::ProcessAtPhase(double& phase) {
    // The caller's phase is only read here; neither it nor the running phase moves on.
    const double running = Phase;
    Phase = phase;
    ProcessSample();
    Phase = running;
    return 0;
}

int32_t TDSPBaseOscillator::ProcessAtPhaseScaled(double& phase) {
    const int32_t index = ProcessAtPhase(phase);
    Output *= Amplitude;
    return index;
}

void TDSPBaseOscillator::ProcessPhaseOffset(double& offset) {
    const double running = Phase;
    Phase = running + offset;
    ProcessSample();
    Phase = running;
    ApplyAmplitude();
}

void TDSPBaseOscillator::Tick() {
    ProcessSample();
    ApplyAmplitude();
}

void TDSPBaseOscillator::SyncTo(const TDSPBaseOscillator* other) {
    if (other)
        Phase = other->Phase;
}

void TDSPBaseOscillator::InitOscBuffers() {
    // A new allocation is all zeros, which would give silence and a standing phase in Process. The
    // buffers are null when the oscillator is not buffered.
    if (AmplitudeBuffer)
        FillBuffer(AmplitudeBuffer, Amplitude);
    if (IncrementBuffer)
        FillBuffer(IncrementBuffer, Increment);
}
