#pragma once

#include "audiofile/wave_format.h"
#include "engine/engine_types.h"
#include "engine/window_control.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <optional>
#include <string>

// The engine's audio callbacks: the data pointer given with them and the block.
using TSPAudioProc = int32_t (*)(void* data, TSPAudioBlock& block);

// A driver: the engine's connection to one family of audio interfaces. It owns its input and
// output devices, switches them on and off when the engine asks, publishes their information and
// calls the engine back with each output request and each input block. A derived driver creates
// its devices in its own constructor (InitDevices) and frees them in its destructor (FreeDevices).
class TCustomSPDriver : public TSPWindowControl {
public:
    explicit TCustomSPDriver(TSPSoundEngine* engine);

    virtual void InitDevices();
    virtual void FreeDevices();
    virtual void LoadDeviceSettings();
    virtual void SaveDeviceSettings();
    // Whether the devices stored in the settings are still the system's.
    virtual bool DevicesUnchanged();
    // The driver's own setup dialog; true when it closed with OK.
    virtual bool ShowSetupDialog();
    virtual bool InputSelected();
    virtual bool OutputSelected();
    virtual void StopInput();
    virtual void StartInput();
    virtual void StopOutput();
    virtual void StartOutput();
    virtual void ResetDriver();
    virtual void UpdateDeviceInfo();
    virtual void FreeDeviceInfo();
    // The devices' threads: hand a block to the engine.
    virtual int32_t CallSources(TSPAudioBlock& block);
    virtual int32_t CallDestinations(TSPAudioBlock& block);
    virtual bool SetInputSampleRate(int32_t rate);
    virtual bool SetOutputSampleRate(int32_t rate);
    virtual bool SetOutputLatency(int32_t ms);
    virtual bool SetInputLatency(int32_t ms);
    virtual int32_t GetOutputLatency();
    virtual int32_t GetInputLatency();

    // Start or stop only on a change of what is wanted.
    void SetInputActive(bool wanted);
    void SetOutputActive(bool wanted);
    // Whether output plays: wanted, started, and no device of it failed to start.
    bool OutputWorks() const { return OutputWanted && OutputRunning && OutputFailure.empty(); }
    // Stops and starts wanted output once more (a device or server may be back). A failure is not
    // shown but kept in OutputFailure, for the caller to tell in the command's own words.
    bool RetryOutput();
    // Opens the engine settings file as the driver's ini object when the system folder exists.
    bool OpenSettings();
    void CloseSettings();

    void SetOutputCallback(TSPAudioProc callback, void* data);
    void SetInputCallback(TSPAudioProc callback, void* data);

    TSPSoundEngine* Engine = nullptr;
    std::optional<TIniFile> Ini;
    bool DeviceInfoBuilt = false;
    bool DevicesCreated = false;
    bool InputRunning = false;
    bool OutputRunning = false;
    bool InputWanted = false;
    bool OutputWanted = false;
    TSPDeviceInfo InputInfo;
    TSPDeviceInfo OutputInfo;
    // Why output did not start when it was last asked to, in the driver's own words; empty while
    // it works.
    std::string OutputFailure;

    enum class TFailureBox { Info, Error };
    // Keeps why output did not start and shows it, unless a retry holds the report back.
    void ReportOutputFailure(const std::string& text, TFailureBox box = TFailureBox::Error);

private:
    int32_t fHeldReports = 0;
    TSPAudioProc fOutputCallback = nullptr;
    void* fOutputData = nullptr;
    TSPAudioProc fInputCallback = nullptr;
    void* fInputData = nullptr;
};

class TSPDriver : public TCustomSPDriver {
public:
    using TCustomSPDriver::TCustomSPDriver;
};

class TSPSoundDriver : public TSPDriver {
public:
    using TSPDriver::TSPDriver;
};

// A driver of audio devices, with the driver's own format (16-bit stereo PCM at the context's rate).
class TSPAudioDriver : public TSPSoundDriver {
public:
    explicit TSPAudioDriver(TSPSoundEngine* engine);

    void SetContext(TDSPContext* ctx) override;
    virtual const WAVEFORMATEX& GetFormat() const { return Format; }

    WAVEFORMATEX Format{};
};
