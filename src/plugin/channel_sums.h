#pragma once

#include "plugin/sp_base.h"

#include <vector>

class TOutPutChannelSum;

// The common base of a plug-in's stereo input and output nodes. Their buffers hold interleaved
// doubles (left, right, ...) and are sized for the longest block any context can take, so a
// shared context rebuilt for a higher rate never leaves them short; they are allocated once and
// reused every block.
class TIOChannelSum : public TSPBase {
public:
    static constexpr int32_t kStereoLength = 2 * kMaxPaddedLength;

    TIOChannelSum();
};

// A plug-in's stereo input: the sum of the output blocks of the plug-ins connected to it, each
// scaled by its connection's gain.
class TInputChannelSum : public TIOChannelSum {
public:
    struct TSource {
        const TOutPutChannelSum* Sum;
        const double* Gain; // read at each block, so a changed gain applies from the next one
    };

    TInputChannelSum();

    bool AddSource(const TOutPutChannelSum* Source, const double* Gain);
    // Drops the source entry of Source with Gain; false when there is none.
    bool RemoveSource(const TOutPutChannelSum* Source, const double* Gain);
    void ClearSum();
    // Adds source J's block, scaled by its gain.
    void AddSourceBlock(int32_t J);
    // De-interleaves the sum into the left and right work buffers.
    void SplitChannels();

    void GetOutputBlock(const TSPBlockRequest& Request) override;
    bool GetProcessEntry(TRTProcEntry& Entry, int16_t Voice) override;
    bool BuildAudioRoutes(int16_t Row, bool PerVoice) override;
    bool BuildEventRoutes(int16_t Row, bool PerVoice) override;
    // Read sample by sample: each call gives the next sample of the sum on output Event.Port
    // (left or right) for Event.Voice, wrapping at the end of a one-millisecond block.
    int32_t PullInputValues(TSPEvent& Event) override;
    void SetNumVoices(int16_t Count) override;
    // The sum starts the graph: nothing lies behind it.
    bool TraceEventSources(TSPBase* /*Target*/, int32_t& /*Counter*/) override { return false; }
    bool PropagateEventsUp(int16_t /*Input*/, int16_t /*Port*/, TSPBase* /*Caller*/) override {
        return false;
    }
    void DisconnectAll() override;
    // Pulls the sum's next sample (PullInputValues).
    TSPBlockProc GetBlockProc() override;
    int16_t NumSources() const { return static_cast<int16_t>(Sources.size()); }

    std::vector<TSource> Sources;
    std::vector<double> SumBuffer;
    std::vector<double> WorkBuffer;
    // The next interleaved position read per output and voice.
    std::vector<int32_t> PullPositions;
};

// A plug-in's stereo output: its interleaved output block, which the next plug-in or the host
// reads, gathered from the node's left and right inputs.
class TOutPutChannelSum : public TIOChannelSum {
public:
    TOutPutChannelSum();

    // Copies the whole output buffer to Destination (kStereoLength values).
    void CopyOutput(double* Destination) const;
    // One block: left x Volume x 2 x (1 - Pan) x 2, right x Volume x 2 x Pan x 2 (unity at 0.5 and 0.5).
    void ApplyVolumePan();
    // Fills the output buffer from the nodes connected to the two inputs (silence for an input
    // without exactly one link); true when the block holds sound.
    bool GatherInputs();

    bool GetProcessEntry(TRTProcEntry& Entry, int16_t Voice) override;
    // Runs the order, then answers whether the block holds sound.
    bool RunProcessList() override;
    void SetInputBuffer(const double* Buffer, int16_t Port, int16_t Voice) override;
    // Fetches both inputs' current values into the output block at Event.Position; Event.Active
    // is set when one is not 0.
    int32_t PullInputValues(TSPEvent& Event) override;
    bool TraceEventSources(TSPBase* /*Target*/, int32_t& /*Counter*/) override { return false; }
    void DisconnectAll() override;
    int32_t HandleRequest(int32_t Code, TSPRequestArgument Argument) override;
    // Whether Index is one of the two inputs of a reachable sum; FindRouteTarget is the sum
    // itself then, whatever the voice.
    bool VoiceKindQuery(int32_t Index) override;
    TSPBase* FindRouteTarget(int16_t Input, int16_t Voice) override;
    // Pulling the sum's block gives its output value once an event loop marked it, else its
    // block hook.
    void SelectBlockProc() override;
    // The plug-in reads its output here: an enabled output sum is where the graph's signal ends.
    bool HasLiveSink() override { return Enabled; }

    const double* LeftInput;
    const double* RightInput;
    std::vector<double> OutputBuffer;
    std::vector<double> LeftWork;
    std::vector<double> RightWork;
    double Volume = 0.5;
    double Pan = 0.5;

private:
    void Interleave(const double* Left, const double* Right);
    bool BlockHasSound() const;
};
