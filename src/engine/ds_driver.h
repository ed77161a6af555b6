#pragma once

#include "engine/ds_devices.h"
#include "engine/sp_driver.h"

#include <memory>

// The driver of every ALSA output and capture device (type 1): the user marks any of them active.
class TSPDirectSoundDriver : public TSPAudioDriver {
public:
    explicit TSPDirectSoundDriver(TSPSoundEngine* engine);
    ~TSPDirectSoundDriver() override;

    void InitDevices() override;
    void FreeDevices() override;
    void LoadDeviceSettings() override;
    void SaveDeviceSettings() override;
    bool DevicesUnchanged() override;
    bool ShowSetupDialog() override;
    bool InputSelected() override;
    bool OutputSelected() override;
    void StopInput() override;
    void StartInput() override;
    void StopOutput() override;
    void StartOutput() override;
    void UpdateDeviceInfo() override;
    bool SetInputSampleRate(int32_t rate) override;
    bool SetOutputSampleRate(int32_t rate) override;
    bool SetOutputLatency(int32_t ms) override;
    bool SetInputLatency(int32_t ms) override;
    int32_t GetOutputLatency() override;
    int32_t GetInputLatency() override;

    // Makes the input list, then the output list.
    virtual void CreateDeviceLists();

    std::unique_ptr<TDSoundDevices> Inputs;
    std::unique_ptr<TDSoundDevices> Outputs;

protected:
    struct TNoDevicesYet {};
    // For a derived driver, which makes its own lists.
    TSPDirectSoundDriver(TSPSoundEngine* engine, TNoDevicesYet);
};

// The driver of the system's default output and capture device alone (type 0).
class TSPDefaultSoundDriver : public TSPDirectSoundDriver {
public:
    explicit TSPDefaultSoundDriver(TSPSoundEngine* engine);

    bool ShowSetupDialog() override;
    void CreateDeviceLists() override;
};
