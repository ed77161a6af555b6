#pragma once

#include "plugin/channel_sums.h"
#include "plugin/cu_signal_processor.h"

#include <memory>
#include <vector>

namespace sw::test {

// out = in0 x Gain + in1 x Feedback, block by block or one sample at a time.
class TMixObject : public TDSPControl {
public:
    void ProcessConnected() override {
        for (int32_t i = 0; i < Context->BlockLength; ++i) {
            OutBuffer[i] = Mix(i);
        }
    }
    void ProcessConnectedSample() override { OutBuffer[DSPSampleIndex] = Mix(DSPSampleIndex); }
    // Answers the chain query with ChainTakes.
    void QueryValue(int32_t Id, int32_t& Index, double /*Value*/, double& Result) override {
        Index = -1;
        Result = Id == TCuSignalProcessor::kChainQuery ? ChainTakes : 0.0;
    }

    double Gain = 1.0;
    double Feedback = 1.0;
    int32_t ChainTakes = 0;

private:
    double Mix(int32_t i) const { return Inputs[0][i] * Gain + Inputs[1][i] * Feedback; }
};

// A graph node of two inputs and one output around a TMixObject.
class TMixNode : public TCuSignalProcessor {
public:
    explicit TMixNode(double Gain = 1.0, double Feedback = 1.0, int32_t ChainTakes = 0)
        : fGain(Gain), fFeedback(Feedback), fChainTakes(ChainTakes) {
        SetPorts(2, 1);
        SetNumVoices(1);
    }

protected:
    std::unique_ptr<TDSPControl> CreateVoiceObject(int16_t /*Index*/) override {
        auto object = std::make_unique<TMixObject>();
        object->Gain = fGain;
        object->Feedback = fFeedback;
        object->ChainTakes = fChainTakes;
        return object;
    }

private:
    double fGain;
    double fFeedback;
    int32_t fChainTakes;
};

// The source of a test graph: an input sum whose left channel is Values.
inline void FeedLeft(TInputChannelSum& Source, const std::vector<double>& Values) {
    Source.ClearSum();
    for (std::size_t i = 0; i < Values.size(); ++i) {
        Source.SumBuffer[2 * i] = Values[i];
    }
}

} // namespace sw::test
