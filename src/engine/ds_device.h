#pragma once

#include "engine/postback.h"
#include "engine/sp_devices.h"
#include "platform/alsa_pcm.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TDSoundDevices;

// A device of the output and capture drivers: one ALSA PCM device, found by its name hint, or the
// system's default device (no entry). Its polling timer moves audio between the device and the
// engine while it runs.
//
// A failure on the polling thread is never shown from there: the device stops moving audio, and
// the failure is posted once to the window thread, which shows it.
class TDSoundDevice : public TAudioDevice {
public:
    TDSoundDevice(TDSoundDevices* owner, std::optional<AlsaPcmHint> entry, int16_t number);
    ~TDSoundDevice() override;

    std::string GetName() override;
    // The entry's enumeration number; 1 for the default device.
    int32_t GetDriverVersion() override;
    // The ALSA name the device is opened by.
    std::string PcmName() const;

    std::optional<AlsaPcmHint> Entry;
    bool Exclusive = false;
    // Device recoveries after an xrun or a suspend since the device started.
    std::atomic<int64_t> Recoveries{0};

protected:
    // Polling thread: stops the device's work and posts the failure, the first time only.
    void Fail(const char* operation, int error);
    // Window thread, when starting: the next failure is reported again.
    void ArmFailureReport() { fFailureReported.store(false); }

    TDSoundDevices* fList;
    AlsaPcm fPcm;
    int32_t fSamplesPerMs = 0;

private:
    void ShowFailure(const TPostbackRecord& record);

    std::atomic<bool> fFailureReported{false};
    TPostbackMethod fShowFailure;
};
