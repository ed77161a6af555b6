#pragma once

#include "dsp/dsp_control.h"
#include "engine/audio_callbacks.h"
#include "engine/callback_list.h"
#include "engine/engine_clients.h"
#include "engine/engine_settings.h"
#include "engine/engine_types.h"
#include "engine/mm_timer.h"
#include "engine/sp_driver.h"

#include <cstdint>
#include <memory>
#include <string>

// Set by the start-up when it found another running instance of the program: the crash flag is
// then neither asked nor set.
extern bool gAnotherInstanceRunning;

// The one sound engine of the process: it owns the driver, the settings, a timer and the four
// callback lists, and answers its clients' numbered requests. Every request, connection,
// broadcast and dialog runs on the window thread; only the driver's audio callbacks and the
// timer's ticks come from other threads, and they reach the engine through its callback lists.
class TSPSoundEngine : public TDSPControl {
public:
    // Work buffer of the sources mixer, in floats.
    static constexpr int32_t kMixerBufferSize = 32768;

    TSPSoundEngine();
    ~TSPSoundEngine() override;

    void Open();
    void Close();
    bool IsOpen() const { return fOpen; }
    // False, and nothing read, when the system folder does not exist.
    bool LoadSettings();
    void SaveSettings();

    int32_t HandleRequest(const TSoundEngineRequest& request);
    int32_t AddClient(TSoundEngineClient* client, TSoundEngineBroadcast callback);
    int32_t RemoveClient(TSoundEngineClient* client);
    // Sends a notification of the engine's own (no client record) to every client.
    void Broadcast(int32_t code);

    void FlagDevicesChanged();
    void FlagTimerChanged();
    void FlagRatesChanged();
    void FlushNotifications();

    bool DevicesUnchanged();
    void CreateDriver();
    void FreeDriver();
    // A type above 2 is taken as 1; ASIO and DirectSound fall back, with a message, when absent.
    void SetDriverType(uint8_t type);
    // Switches the driver's input and output on or off by the registered callbacks.
    void UpdateActivity();
    // Before something is played: when output is wanted but does not work, the driver tries to
    // start it once more. False, with the driver's own words in Failure, when it still fails.
    bool RetryOutput(std::string& failure);
    // Whether output is wanted but its driver no longer plays it: a device or server failed under
    // it. False while the engine is suspended.
    bool OutputFailed() const;
    void UpdateDeviceInfo();
    int32_t Suspend();
    int32_t Resume();
    void Restart();
    bool ShowSetupDialog();
    void ResetSettings();

    void SetTimerInterval(int32_t ms);
    void SetTimerResolution(int32_t ms);
    void SetDitherDepth(int32_t depth);
    void SetMidiEnabled(bool value);
    void SetAudioEnabled(bool value);
    void SetOpenInputFirst(bool value);
    void SetStartInputFirst(bool value);
    void SetQuantizeData(bool value);
    void SetDitherData(bool value);
    void SetShowSetupAfterCrash(bool value);

    // The driver's output and input callbacks (data: the engine), on the driver's threads.
    static int32_t DoAudioSources(void* engine, TSPAudioBlock& block);
    static int32_t DoAudioDestinations(void* engine, TSPAudioBlock& block);
    // The timer's tick: calls the timer callbacks.
    void DoTimer(const TMMTimerTick& tick);

    const TSPEngineSettings& Settings() const { return fSettings; }
    uint8_t DriverType() const { return fSettings.DriverType; }
    float DitherScale() const { return fDitherScale; }
    int32_t SuspendCount() const { return fSuspendCount; }
    TCustomSPDriver* Driver() const { return fDriver.get(); }
    int32_t ClientCount() const { return fClients.Count(); }

    // What client records point at: the driver's published input and output information.
    TSPDeviceInfoPair DeviceInfo;

    TSPTimerCallbacks TimerCallbacks;
    TSPAudioDestinations AudioDestinations;
    TSPAudioSources AudioSources;
    TSPMidiDestinations MidiDestinations;

    // Suspends the engine for as long as it lives (also when an exception leaves the scope).
    class TSuspension {
    public:
        explicit TSuspension(TSPSoundEngine& engine) : fEngine(engine) { fEngine.Suspend(); }
        ~TSuspension() { fEngine.Resume(); }
        TSuspension(const TSuspension&) = delete;
        TSuspension& operator=(const TSuspension&) = delete;

    private:
        TSPSoundEngine& fEngine;
    };

private:
    // Runs one driver operation for a rate or latency request under a suspension and the busy
    // cursor; 0 when the driver took it.
    int32_t ChangeDriver(bool (TCustomSPDriver::*operation)(int32_t), int32_t value);

    TSPEngineSettings fSettings;
    int32_t fSuspendCount = 0;
    float fDitherScale = 1.0f;
    std::unique_ptr<TMMTimer> fTimer;
    TSoundEngineClientList fClients;
    std::unique_ptr<TCustomSPDriver> fDriver;
    bool fOpen = false;
    bool fDevicesChangedPending = true;
    bool fTimerChangedPending = true;
    bool fRatesChangedPending = true;
};

// The engine while one exists, else nil.
TSPSoundEngine* SoundEngine();
int32_t SoundEngineReferenceCount();

// Creates and opens the engine for the first reference (checking the devices and the crash flag);
// always true.
bool SoundEngineAddRef();
// True when this released the last reference and freed the engine.
bool SoundEngineRelease();

int32_t SoundEngineConnect(TSoundEngineClient* client, TSoundEngineBroadcast callback);
int32_t SoundEngineDisconnect(TSoundEngineClient* client);
int32_t DSEConnect(TSoundEngineClient* client, TSoundEngineBroadcast callback);
int32_t DSEDisconnect(TSoundEngineClient* client);

// The entries that a client record carries.
int32_t SoundEngineRequestEntry(TSoundEngineRequest* request);
int32_t SoundEngineIdleEntry(void* data);
