#pragma once

#include "dsp/dsp_control.h"

#include <cstdint>
#include <memory>

// The record a note trigger passes: a set flag keeps the phase running (a tied note).
struct TNoteRecord {
    uint8_t KeepPhase = 0;
};

// Root of the oscillators: a phase accumulator, a frequency with its per-sample increment, a
// pitch, an amplitude and a pulse width. The root itself is silent. Every path gives the same
// samples: Tick (ProcessSample, then ApplyAmplitude) one at a time, ProcessBuffer a millisecond
// at a time, and the port-driven block operations when their ports carry the same values.
class TDSPBaseOscillator : public TDSPControl {
public:
    TDSPBaseOscillator();

    void AllocResources() override;
    void FreeResources() override;
    void ClearPointers() override;
    // One block into the output work buffer, amplitude and increment per sample from their
    // buffers.
    void Process() override;
    void ProcessConnected() override;
    void ProcessConnectedSample() override;
    // One millisecond of Tick into the caller's buffer.
    void ProcessBuffer(double* buffer) override;

    virtual void SetFrequency(double hz);
    virtual void SetPitch(double note);
    virtual void SetAmplitude(double value);
    virtual void ResetPhase();
    virtual void TriggerNote(const TNoteRecord& note);
    // Output times Amplitude, then the phase moves on by one sample.
    virtual void ApplyAmplitude();
    virtual double GetPeriod(bool unit);
    virtual double GetTableLength();
    virtual double GetSampleLength();
    virtual void PhaseShift(double cycles);
    virtual void SetFM(double cycles);
    virtual void ProcessIncBuffer();
    virtual void ProcessConnectedPW();
    virtual void ProcessConnectedSamplePW();
    virtual void ProcessModSync();
    virtual void ProcessModSyncPW();
    virtual void ProcessIncPW();
    // Output at the given phase (in cycles), the running phase untouched; the table index read,
    // 0 for oscillators without a table.
    virtual int32_t ProcessAtPhase(double& phase);
    virtual int32_t ProcessAtPhaseScaled(double& phase);
    // Output at the running phase plus the offset, scaled; then one sample on.
    virtual void ProcessPhaseOffset(double& offset);
    virtual void Tick();
    virtual void SyncTo(const TDSPBaseOscillator* other);
    // Moves the phase on by the increment (of one sample), wrapping it as the class needs.
    virtual void Advance(double increment);

    // Fills the amplitude and increment buffers with Amplitude and Increment.
    void InitOscBuffers();

    // Mode bits choosing the optional modulation buffers.
    static constexpr int32_t kModePhaseMod = 1 << 16;
    static constexpr int32_t kModePulseWidth = 1 << 17;
    static constexpr int32_t kModeSync = 1 << 18;

    double FMIncrement = 0;
    double HeldValue = 0;
    int32_t Mode = kModePulseWidth;
    bool SyncArmed = true;
    int8_t HoldState = 0;
    double PhaseMax = 96;
    double StartPhase = 0.001;
    double PhaseRange = 48;
    double Phase = 0.001;
    double Frequency = 1.0;
    double Increment = 0.02;
    double Transpose = 0;
    double Note = 0.05;
    double PitchValue = 1.0;
    double Amplitude = 1.0;
    double PulseWidth = 0.5;
    double* IncrementBuffer = nullptr;
    double* AmplitudeBuffer = nullptr;
    double* PhaseModBuffer = nullptr;
    double* SyncBuffer = nullptr;
    double* SyncPhaseBuffer = nullptr;
    double* PulseWidthBuffer = nullptr;

protected:
    // SetPitch when the pitch port's sample differs from the last pitch given.
    void FollowPitchPort(int32_t index);
    // One sample of a block operation: evaluated, scaled by amplitude and written at index i,
    // then the phase moves on by the increment.
    void BlockSample(int32_t i, double amplitude, double increment);
    // One sample of the phase-modulated, hard-synced block operations.
    void ModSyncSample(int32_t i);

private:
    std::unique_ptr<double[]> oscMemory_;
};
