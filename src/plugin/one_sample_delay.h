#pragma once

#include "plugin/cu_signal_processor.h"

#include <string>

class TStream;

// The processing object of a one-sample delay. It holds the sample it outputs next in Output.
// Given the chain of a feedback loop (itself first), it runs the loop one sample at a time over
// the block; without one it is a plain block delay of one sample.
class TDSPOneSampleDelay : public TDSPControl {
public:
    TDSPOneSampleDelay();

    // The entries of the loop are in Chain; picks the runner for Count of them.
    void SetChain(int16_t Count);
    // Drops the chain: the object delays its input block by one sample.
    void UseBlockDelay();
    // Restarts from Value.
    void ResetTo(double Value);
    // Its per-sample step with or without the denormal noise.
    void UseNoise(bool Noise);

    TRTProcsList Chain;
    int16_t ChainLength = 0;
    int32_t LastPosition = -1;
    double InitialCopy = 0.0;
    const double* ReadPointer = &Output;

private:
    void RunPlain();
    template <int Step> void RunUnrolled();
    void RunBlockDelay();
    void SampleStep();
    void SampleStepNoise();
};

// A graph node that delays its input by one sample; placed in a feedback loop, it lets the graph
// run the loop sample by sample.
class TSPOneSampleDelay : public TCuSignalProcessor {
public:
    TSPOneSampleDelay();

    bool IsOneSampleDelay() const override { return true; }
    void TakeChain(TRTProcsList& Chain) override;
    // Gives every voice object its per-sample step by Mode.
    void UpdateRouting() override;
    // With ResetOnNote, every voice whose record holds a note-on not yet taken up restarts from
    // the initial value.
    void InitVoiceValues() override;
    // A new context restarts the voices that InitVoiceValues restarts.
    void SetContext(TDSPContext* Ctx) override;
    // Initial value, ResetOnNote and Mode from a list of values.
    void SetValues(const std::vector<double>& Values);
    void SaveNode(TStream& Stream);
    // Version is the program version that stored the node ("1.63", "1.72", ...).
    void LoadNode(TStream& Stream, const std::string& Version);

    std::string InitialValueText = "0";
    float InitialValue = 0.0f;
    int16_t Mode = 2;
    bool ResetOnNote = false;

protected:
    std::unique_ptr<TDSPControl> CreateVoiceObject(int16_t Index) override;
    void AfterVoices() override;

private:
    void SetInitialValue(float Value);
};
