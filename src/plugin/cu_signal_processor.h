#pragma once

#include "plugin/sp_base.h"

#include <array>
#include <memory>

// What a node knows of one of its voices' notes: the status of the voice's last note event
// (0x90 for a note-on) and a flag that is 0 until the voice has taken the note up.
struct TSPVoiceRecord {
    uint8_t Status = 0;
    uint8_t Flag = 0;
};

// A graph node that owns one processing object per voice (at most ten) and runs them: its
// outputs are the objects' output work buffers, its inputs their input ports.
class TCuSignalProcessor : public TSPBase {
public:
    static constexpr int16_t kMaxVoices = 10;
    // The chain query of a voice object (QueryValue): given in Value how many entries follow it
    // in a run of processors, it answers in Result how many of them it can run with itself as
    // one entry (0 in the base).
    static constexpr int32_t kChainQuery = 1;

    TCuSignalProcessor();
    ~TCuSignalProcessor() override;

    void SetNumVoices(int16_t Count) override;
    void SetContext(TDSPContext* Ctx) override;
    void GetOutputBlock(const TSPBlockRequest& Request) override;
    double* GetOutputBuffer(int16_t Channel, int16_t Voice) override;
    void SetInputBuffer(const double* Buffer, int16_t Port, int16_t Voice) override;
    bool GetProcessEntry(TRTProcEntry& Entry, int16_t Voice) override;
    bool GetSampleProcessEntry(TRTProcEntry& Entry, int16_t Voice) override;
    // 11 takes the context given, 13 the owner's voice records, 14 tells PortsChanged; the rest
    // as every node.
    int32_t HandleRequest(int32_t Code, TSPRequestArgument Argument) override;

    // The event side. An input's event value is kept as its current value; input 0's value is
    // also the voice object's input: the whole input block for a value pulled per block or
    // received, the current sample's for a value pulled per sample.
    void SetInputValue(int16_t Input, int16_t Voice, double Value) override;
    void GetOutputValue(TSPEvent& Event) override;
    // Computes the voice's next sample (when its object is due) from the values its routes
    // pull; Event.Value is the object's output. Answers the object's stepped counter.
    int32_t PullInputValues(TSPEvent& Event) override;
    // As GetOutputBlock, but the block is computed one sample at a time, each after the
    // per-sample routes have delivered that sample's values.
    void GetVoiceBlock(const TSPBlockRequest& Request) override;
    void ReceiveEvent(const TSPEvent& Event) override;
    void InitVoiceValues() override;
    // Tells every voice object how its inputs 0 and 1 and its output 0 are routed.
    void UpdateRouting() override;
    void LinkInputRoute(int16_t Input, TSPBase* Peer) override;
    // An input that does not exist is told in an error box.
    void MarkFeedback(int16_t Input) override;
    // Fuses runs of processors in List, as far as their first objects take them, into one
    // entry each.
    void GroupChains(TRTProcsList& List, int16_t Voice, bool Final) override;

    // The object of a voice, or null.
    TDSPControl* VoiceObject(int16_t Voice) const;
    // How the objects divide their event rate (CounterBLength): mono timed when only voice 0's
    // object divides it, then below the event rate (subsampled) or at it (per sample); polyphonic
    // otherwise, subsampled when some object computes less often than every sample.
    bool IsMonoTimed() const;
    bool IsMonoSubsampled() const;
    bool IsMonoPerSample() const;
    bool IsPolySubsampled() const;
    bool IsPolyPerSample() const;
    // The voice whose object serves Voice: itself with per-voice routing, else voice 0.
    int16_t ClampVoice(int16_t Voice) const;

    using TSPVoiceRecords = std::array<TSPVoiceRecord, kMaxVoices>;
    // The voice records of whatever plays the graph's voices, when something does.
    const TSPVoiceRecords* OwnerVoices = nullptr;
    // The voices' records as last taken from the owner.
    TSPVoiceRecords VoiceInfo{};

protected:
    // The processing object of voice Index; none in the base.
    virtual std::unique_ptr<TDSPControl> CreateVoiceObject(int16_t /*Index*/) { return nullptr; }
    virtual void AfterVoices() {}

    std::array<std::unique_ptr<TDSPControl>, kMaxVoices> Voices;
    TDSPControl* CurrentVoice = nullptr;

private:
    // Pulls every block route's value for Voice into its input.
    void DeliverBlockRoutes(TDSPControl* Object, int16_t Voice);
    // The object's next block, computed when its counter is due, into Request.Buffer.
    void ComputeBlock(const TSPBlockRequest& Request, bool PerSample);
};
