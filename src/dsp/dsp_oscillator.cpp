/*
 * Chooses an oscillator class by waveform index and wraps the current one behind a fixed object.
 * UpdateWaveform prepares a replacement, copies the playing state from the old oscillator and
 * swaps the two under the lock. Setters and processing calls are forwarded to the wrapped
 * oscillator, whose result is copied back into this object's Output or OutBuffer.
 */
#include "dsp/dsp_oscillator.h"

#include "dsp/blit_oscillator.h"
#include "dsp/detune_oscillator.h"
#include "dsp/formula_oscillators.h"
#include "dsp/noise_oscillators.h"
#include "dsp/numeric_helpers.h"
#include "dsp/table_oscillator.h"
#include "platform/dsp_lock.h"

#include <algorithm>
#include <cstring>

namespace {

template <class T> std::unique_ptr<TDSPBaseOscillator> MakeOscillator() {
    return std::make_unique<T>();
}

template <class T> std::unique_ptr<TDSPBaseOscillator> OnTable(int32_t table) {
    auto osc = std::make_unique<T>();
    osc->SetWaveTable(table);
    return osc;
}

} // namespace

std::unique_ptr<TDSPBaseOscillator> CreateOscillatorOfWaveform(int32_t index) {
    switch (index) {
    case 0:
        return MakeOscillator<TSawOsc1>();
    case 3:
        return MakeOscillator<TTriangleOsc1>();
    case 5:
        return MakeOscillator<TSquareOsc1>();
    case 6:
        return MakeOscillator<TSineOsc1>();
    case 28:
        return MakeOscillator<TNoiseOsc1>();
    case 29:
        return MakeOscillator<TGaussianNoiseOsc1>();
    case 30:
        return MakeOscillator<TCosineOsc1>();
    case 31:
        return MakeOscillator<TNoiseOsc2>();
    case 38:
        return MakeOscillator<TBlitSawOsc1>();
    case 43:
        return MakeOscillator<TNoiseOsc4>();
    case 44:
        return MakeOscillator<TNoiseOsc5>();
    case 46:
        return MakeOscillator<TSineOsc3>();
    case 47:
        return MakeOscillator<TCosineOsc2>();
    default:
        break;
    }
    // Reached only by indices without a case above: 113 gives a detune oscillator on table 113,
    // 116 the lite one, 50 a plain table oscillator on table 50, and 125 or -1 falls back to table
    // 6.
    if ((index >= 110 && index <= 114) || index == 118 || index == 119)
        return OnTable<TDSPDetuneOsc>(index);
    if (index >= 115 && index <= 117)
        return OnTable<TDSPDetuneOscLite>(index);
    return OnTable<TDSPTableOscillator>(index >= 0 && index < 120 ? index : 6);
}

// The plain base oscillator is a placeholder: UpdateWaveform reads amplitude, pitch and start
// phase from an existing oscillator, so the pointer may not be null.
TDSPOscillator::TDSPOscillator() : Oscillator(std::make_unique<TDSPBaseOscillator>()) {
    UpdateWaveform();
}

void TDSPOscillator::SetWaveform(double value) {
    Waveform = value;
    // The inner clamp bounds the value before it becomes an integer, so a huge input can't
    // overflow the conversion: 1e12 becomes 128 and then 127.
    WaveformIndex = static_cast<int16_t>(std::clamp(RoundToInt(std::clamp(value, -1.0, 128.0)), 0, 127));
    UpdateWaveform();
}

void TDSPOscillator::UpdateWaveform() {
    std::unique_ptr<TDSPBaseOscillator> next = CreateOscillatorOfWaveform(WaveformIndex);
    if (SharesContext)
        next->ShareContext();
    next->SetBuffered(Buffered);
    next->SetContext(Context);
    {
        TDspLockGuard lock;
        const TDSPBaseOscillator& old = *Oscillator;
        const bool oldIsBlit = dynamic_cast<const TDSPBlitOscillator*>(&old) != nullptr;
        // An amplitude read from a blit oscillator is handed on as a third, 0.9 as 0.3, whatever
        // class comes next; others pass unchanged.
        next->SetAmplitude(oldIsBlit ? old.Amplitude / 3 : old.Amplitude);
        next->SetPitch(old.Note);
        if (Buffered)
            next->InitOscBuffers();
        next->StartPhase = old.StartPhase;
        // After the swap next owns the old oscillator. It is declared outside this scope, so it
        // outlives the lock guard and is destroyed when the function returns.
        Oscillator.swap(next);
    }
}

void TDSPOscillator::SetFrequency(double hz) {
    Oscillator->SetFrequency(hz);
}

void TDSPOscillator::SetAmplitude(double value) {
    Oscillator->SetAmplitude(value);
}

double TDSPOscillator::GetAmplitude() const {
    return Oscillator->Amplitude;
}

void TDSPOscillator::ResetPhase() {
    Oscillator->ResetPhase();
}

void TDSPOscillator::ProcessSample() {
    Oscillator->ProcessSample();
    // Scaling is a step of its own after the tick, so Output has to be read after it.
    Oscillator->ApplyAmplitude();
    Output = Oscillator->Output;
}

void TDSPOscillator::ProcessBuffer(double* buffer) {
    Oscillator->ProcessBuffer(buffer);
}

void TDSPOscillator::Process() {
    Oscillator->Process();
    // Readers of this block look at its own OutBuffer, so the result is copied over; both objects
    // need their work buffers by then, which is why SetBuffered sets the two alike.
    std::memcpy(OutBuffer, Oscillator->OutBuffer, static_cast<size_t>(Context->PaddedBytes));
}

void TDSPOscillator::SetBuffered(bool value) {
    TDSPControl::SetBuffered(value);
    Oscillator->SetBuffered(value);
}

void TDSPOscillator::SetContext(TDSPContext* ctx) {
    TDSPControl::SetContext(ctx);
    Oscillator->SetContext(ctx);
    // Comes last because the replacement is given this object's Context, which must already be the
    // new one.
    UpdateWaveform();
}
