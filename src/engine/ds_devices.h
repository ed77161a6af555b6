#pragma once

#include "engine/sp_devices.h"
#include "platform/alsa_pcm.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDSoundDevice;

// The devices of one direction of the output and capture drivers, found through ALSA's name
// hints, with their settings in one section of the engine settings file. A list of every device
// (DIRECTSOUND_INPUT, DIRECTSOUND_OUTPUT) or of the default device alone (DEFAULTSOUND_INPUT,
// DEFAULTSOUND_OUTPUT).
class TDSoundDevices : public TSPAudioDevices {
public:
    ~TDSoundDevices() override;

    void LoadSettings() override;
    void SaveSettings() override;
    bool DevicesUnchanged() override;
    void CreateDevices() override;
    void SetExclusive(bool exclusive);
    TDSoundDevice& Device(int index);

    bool Exclusive = false;
    // The devices that enumeration found (empty for the default lists' one device).
    std::vector<AlsaPcmHint> Entries;
    const std::string Section;
    const bool Input;
    const bool DefaultList;

protected:
    TDSoundDevices(TCustomSPDriver* driver, std::string section, bool input, bool defaultList);

private:
    void ReadDeviceKeys();
    void ReadFormat();
    void ReadBufferKeys(int32_t defaultCount, int32_t defaultLatency);
    void WriteKeys();
    std::unique_ptr<TDSoundDevice> NewDevice(std::optional<AlsaPcmHint> entry, int16_t number);
};

class TDSoundInDevices : public TDSoundDevices {
public:
    explicit TDSoundInDevices(TCustomSPDriver* driver);

protected:
    TDSoundInDevices(TCustomSPDriver* driver, std::string section, bool defaultList);
};

class TDefaultInDevices : public TDSoundInDevices {
public:
    explicit TDefaultInDevices(TCustomSPDriver* driver);
};

class TDSoundOutDevices : public TDSoundDevices {
public:
    explicit TDSoundOutDevices(TCustomSPDriver* driver);
    // Within the default device's rate range; where that cannot be read, 5001 to 48000 Hz.
    bool RateSupported(int32_t rate) override;

protected:
    TDSoundOutDevices(TCustomSPDriver* driver, std::string section, bool defaultList);
};

class TDefaultOutDevices : public TDSoundOutDevices {
public:
    explicit TDefaultOutDevices(TCustomSPDriver* driver);
};

// "DEV" and the number in three digits, e.g. DEV000.
std::string DeviceKeyPrefix(int number);
