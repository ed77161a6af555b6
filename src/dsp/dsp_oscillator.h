#pragma once

#include "dsp/dsp_base_oscillator.h"

#include <memory>

// A new oscillator of the class that a waveform index (0..127) calls for, its wave table
// already fetched; indices without a class of their own play their wave table, 120 and above
// the sine table.
std::unique_ptr<TDSPBaseOscillator> CreateOscillatorOfWaveform(int32_t index);

// The oscillator an effect owns: one object with a waveform parameter that replaces the
// oscillator it wraps by the class the waveform calls for, carrying over context, buffering,
// amplitude, pitch and start phase. The new oscillator, its wave table and its buffers are
// made before the global DSP lock is taken; only the hand-over and the swap run inside it, so a
// block processing on another thread (inside the same lock) waits for no table generation. The
// old oscillator is freed after the lock is left.
class TDSPOscillator : public TDSPControl {
public:
    TDSPOscillator();

    void SetWaveform(double value);
    void UpdateWaveform();
    void SetFrequency(double hz);
    void SetAmplitude(double value);
    double GetAmplitude() const;
    void ResetPhase();

    void ProcessSample() override;
    void ProcessBuffer(double* buffer) override;
    void Process() override;
    void SetBuffered(bool value) override;
    void SetContext(TDSPContext* ctx) override;

    std::unique_ptr<TDSPBaseOscillator> Oscillator;
    double Waveform = 6.0;
    int16_t WaveformIndex = 0;
};
