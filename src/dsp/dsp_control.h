#pragma once

#include "dsp/dsp_base_control.h"

#include <cstdint>
#include <vector>

// Index of the current sample inside the block while the signal-processor graph runs one sample
// at a time; written by the graph's scheduler, read by ProcessConnectedSample.
extern int16_t DSPSampleIndex;

// Base of every DSP building block: a per-sample model in which block operations feed one sample
// at a time through the virtual ProcessSample (Input -> Output). Sixteen input ports read
// buffers of other blocks; all start on the shared silent buffer ZeroSignal, so the signal
// constants must exist before any block is constructed. Every block shares the context it is
// given. No operation checks its indices: callers keep them below PaddedLength.
class TDSPControl : public TDSPBaseControl {
public:
    static constexpr int kInputCount = 16;

    struct TRingIndex {
        int32_t Index = 0;
        int32_t Length = 0;
    };

    // An operation that the signal-processor graph calls through the object.
    using TDSPMethod = void (TDSPControl::*)();

    TDSPControl();

    void AllocResources() override;
    void FreeResources() override;
    void Reset() override;

    virtual void EmptyHook();
    virtual void SetOutput(double value);
    // One block (BlockLength samples) from the input to the output work buffer.
    virtual void Process();
    // Processes InBuffer[index] and clears it; the result stays in Output.
    virtual void ProcessInputAt(int32_t index);
    // The per-sample tick from Input to Output; the base gives silence.
    virtual void ProcessSample();
    // Feeds count samples of source one at a time through ProcessSample into target, which may
    // be source itself; Input and Output are left on the last sample. A family whose tick is
    // inline runs it here without a virtual call per sample.
    virtual void ProcessRun(const double* source, double* target, int32_t count);
    virtual void ProcessValue(double& x);
    virtual void UpdateCoefficients();
    virtual void StepCounterB();
    virtual void StepCounterA();
    virtual void StepRingIndex(int32_t index);
    virtual void SetInput(double value);
    // Copies PaddedBufferBytes of Source into the input work buffer.
    virtual void LoadInput(const double* source);
    virtual void FillInput(double value);
    virtual void SetInputAt(double value, int32_t index);
    virtual void InitDefaults();
    // Writes value into the first PaddedLength elements of buffer.
    virtual void FillBuffer(double* buffer, double value);
    // One block (BlockLength samples) from input port 0 to the output work buffer.
    virtual void ProcessConnected();
    // The same for the one sample DSPSampleIndex.
    virtual void ProcessConnectedSample();
    // One millisecond (SamplesPerMs samples) of a caller's buffer, in place.
    virtual void ProcessBuffer(double* buffer);
    // One millisecond of two caller buffers, in place; nothing in the base.
    virtual void ProcessStereo(double* left, double* right);
    // A query answered by graph nodes; the base answers index -1 and result 0.
    virtual void QueryValue(int32_t id, int32_t& index, double value, double& result);

    // Cycles per sample at the current rate.
    double FreqToDelta(double hz) const { return hz * Context->InvSampleRate; }
    TDSPControl* GetSelf() { return this; }

    double Input = 0.0;
    double Output = 0.0;
    const double* Inputs[kInputCount];
    std::vector<TRingIndex> RingIndices;
    int16_t CounterA = 0;
    int16_t CounterALength = 0;
    int16_t CounterB = 0;
    int16_t CounterBLength = 0;
    // How the signal-processor graph routes the object, set each time it prepares its order:
    // input 0 and input 1 are live but no audio route takes them (their values come as events),
    // and output 0 is live and feeds exactly one audio route.
    bool Input0Unrouted = false;
    bool Input1Unrouted = false;
    bool Output0SingleRoute = false;
    // Called through the object, so the most derived override runs; a subclass may point them
    // at another operation of its own.
    TDSPMethod ProcessBlockProc = &TDSPControl::ProcessConnected;
    TDSPMethod ProcessSampleProc = &TDSPControl::ProcessConnectedSample;
};

using TDSPControlArray = std::vector<TDSPControl*>;
