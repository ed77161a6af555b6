#pragma once

#include "audiofile/wave_format.h"
#include "engine/engine_types.h"
#include "engine/mm_timer.h"
#include "engine/window_control.h"
#include "platform/ini_file.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TCustomSPDriver;
class TSPDevices;
class TSPAudioDevices;

// One input or output device of a driver. Created stopped and inactive; started when its list
// starts and it is active. Derived classes stop themselves in their destructors (a base
// destructor cannot reach their Stop).
class TSPCustomDevice : public TSPWindowControl {
public:
    explicit TSPCustomDevice(TSPDevices* owner);

    virtual void SetOwner(TSPDevices* owner);
    virtual std::string GetName();
    virtual int32_t GetDriverVersion();
    // Copied into the published device information.
    virtual int32_t GetInfoValue();
    virtual void SetNumber(int16_t number);
    virtual void Start();
    virtual void Stop();

    TSPDevices* Owner = nullptr;
    // Place in the published device information, -1 when inactive; read by the device's thread.
    std::atomic<int32_t> PublishedIndex{-1};
    bool Started = false;
    int16_t Number = 0;  // place in the list
    bool Active = false; // the user's selection
};

// A device that a polling timer drives: while polling, its timer thread calls Poll every timer
// period of its list.
class TAudioDevice : public TSPCustomDevice {
public:
    explicit TAudioDevice(TSPAudioDevices* owner);
    ~TAudioDevice() override;

    // The timer thread.
    virtual void Poll();
    void StartPolling();
    // Returns when no poll is running any more.
    void StopPolling();

    std::atomic<bool> Running{false}; // polling enabled
    bool Polling = false;
    TSPAudioDevices* AudioOwner = nullptr;

protected:
    // The tick of the polling timer.
    const TMMTimerTick& LastTick() const { return fLastTick; }

private:
    TMMTimer fTimer;
    TMMTimerTick fLastTick;
};

// The devices of one direction of a driver.
class TSPDevices : public TDSPControl {
public:
    explicit TSPDevices(TCustomSPDriver* driver);
    // Derived lists free their devices in their own destructors (through FreeDevices).
    ~TSPDevices() override;

    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;
    virtual bool DevicesUnchanged();
    virtual void StartAll();
    virtual void StopAll();
    virtual void CreateDevices();
    virtual void FreeDevices();
    virtual void FillDeviceInfo(TSPDeviceInfo& info);

    // Opens the engine settings file as the list's ini object; whether the file exists.
    bool OpenSettings();
    void CloseSettings();
    int32_t ActiveCount() const;
    int16_t DeviceCount() const { return static_cast<int16_t>(Devices.size()); }

    TCustomSPDriver* Driver = nullptr;
    std::optional<TIniFile> Ini; // during a load or save
    bool Running = false;
    std::vector<std::unique_ptr<TSPCustomDevice>> Devices;
};

// Devices of audio: buffer geometry, polling timer and format.
class TSPAudioDevices : public TSPDevices {
public:
    explicit TSPAudioDevices(TCustomSPDriver* driver);

    void SetContext(TDSPContext* ctx) override;
    void FillDeviceInfo(TSPDeviceInfo& info) override;
    virtual const WAVEFORMATEX& GetFormat() const { return Format; }
    // 5001 to 48000 Hz.
    virtual bool RateSupported(int32_t rate);

    int32_t LatencyMs() const;
    void SetBufferCount(int32_t count);
    // An odd length is raised by one.
    void SetBufferLength(int32_t length);
    void SetLatencyBuffers(int32_t count);
    void SetTimerResolution(int32_t ms);
    void SetTimerPeriod(int32_t ms);

    int32_t TimerResolution = 3;
    int32_t TimerPeriod = 3;
    int32_t BufferCount = 0;
    int32_t BufferLength = 0; // samples, always even
    int32_t LatencyBuffers = 0;
    WAVEFORMATEX Format{};
};

// The fewest chunks an output ring and a capture ring may have: the write (or read) position needs
// room before the cursor, and a ring of no samples never reaches the audio thread.
inline constexpr int32_t kMinOutputBufferCount = 4;
inline constexpr int32_t kMinInputBufferCount = 2;
// The longest chunk of a capture list, in samples, that the setup dialogs store: a capture buffer
// sized for one chunk of this length holds every chunk.
inline constexpr int32_t kMaxInputBufferLength = 32768;

// {buffer count, latency buffers} for a latency in milliseconds at a rate, with chunks of 6
// samples: the latency comes out just below the milliseconds asked for.
std::pair<int32_t, int32_t> DefaultBufferSizes(int32_t latencyMs, int32_t sampleRate);
