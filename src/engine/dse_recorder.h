#pragma once

#include "engine/engine_types.h"
#include "engine/record_sources.h"

#include <atomic>
#include <cstdint>
#include <functional>

// An engine client object that the owner switches on and off: registered with the engine while
// active, it hands audio blocks to the owner's callback on the driver's thread.
class TDSECustomRecorder {
public:
    // The owner's callback; set before the object is activated.
    using TAudioHandler = std::function<void(TSPAudioBlock& block)>;

    static constexpr int32_t kEngineInput = -1000; // source index: the engine's input directly

    explicit TDSECustomRecorder(TSoundEngineClient* client);
    virtual ~TDSECustomRecorder() = default;
    TDSECustomRecorder(const TDSECustomRecorder&) = delete;
    TDSECustomRecorder& operator=(const TDSECustomRecorder&) = delete;

    // Starts or stops only on a change; a failure of either is swallowed.
    void SetActive(bool value);
    // Takes effect at the next start.
    void SetSourceIndex(int32_t index) { SourceIndex = index; }
    virtual bool Start();
    // Returns when no call of the object's callback is running any more.
    virtual bool Stop();

    bool AllDevices = true;
    int32_t DeviceIndex = 0;
    bool Active = false;
    int32_t SourceIndex = kEngineInput;
    int32_t RegistrationId = 0;
    bool Registered = false;
    TSoundEngineClient* Client = nullptr;
    TAudioHandler OnAudio;

protected:
    // Which blocks go to the owner, fixed at each start: the audio thread reads only this (and
    // the handler), so the owner may change the fields above while the object runs.
    struct TRoute {
        bool Take = true;       // false: every block is ignored
        bool AllDevices = true; // else only blocks of Device
        int32_t Device = 0;
    };
    // Registered (with the engine's lock publishing the route), or false.
    bool Register(bool asSource, TRoute route);
    void Unregister(bool asSource);

private:
    static void AudioCallback(const TSPCallbackParams& params);

    TRoute fRoute;
    TAudioHandler fHandler;
};

// An output source: the owner fills every output block.
class TDSEAudioPlayer : public TDSECustomRecorder {
public:
    using TDSECustomRecorder::TDSECustomRecorder;
    ~TDSEAudioPlayer() override;

    bool Start() override;
    bool Stop() override;
};

// An input consumer: hands the input blocks of one chosen record source to the owner, who reads
// the source's channel from Source.
class TDSEAudioRecorder : public TDSECustomRecorder {
public:
    using TDSECustomRecorder::TDSECustomRecorder;
    ~TDSEAudioRecorder() override;

    bool Start() override;
    bool Stop() override;

    bool External = false;
    int32_t ExternalKey = 0;
    TXRecordSource Source;

private:
    static void AudioCallback(const TSPCallbackParams& params);
};
