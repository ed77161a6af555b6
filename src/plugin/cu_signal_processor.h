#pragma once

#include "plugin/sp_base.h"

#include <array>
#include <memory>

// A graph node that owns one processing object per voice (at most ten) and runs them: its
// outputs are the objects' output work buffers, its inputs their input ports.
class TCuSignalProcessor : public TSPBase {
public:
    static constexpr int16_t kMaxVoices = 10;

    TCuSignalProcessor();
    ~TCuSignalProcessor() override;

    void SetNumVoices(int16_t Count) override;
    void SetContext(TDSPContext* Ctx) override;
    void GetOutputBlock(const TSPBlockRequest& Request) override;
    double* GetOutputBuffer(int16_t Channel, int16_t Voice) override;
    void SetInputBuffer(const double* Buffer, int16_t Port, int16_t Voice) override;
    bool GetProcessEntry(TRTProcEntry& Entry, int16_t Voice) override;
    bool GetSampleProcessEntry(TRTProcEntry& Entry, int16_t Voice) override;
    int32_t HandleRequest(int32_t Code, int32_t Argument) override;

    // The object of a voice, or null.
    TDSPControl* VoiceObject(int16_t Voice) const;

protected:
    // The processing object of voice Index; none in the base.
    virtual std::unique_ptr<TDSPControl> CreateVoiceObject(int16_t /*Index*/) { return nullptr; }
    virtual void AfterVoices() {}

    std::array<std::unique_ptr<TDSPControl>, kMaxVoices> Voices;
    TDSPControl* CurrentVoice = nullptr;
};
