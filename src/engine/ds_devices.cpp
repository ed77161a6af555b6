/*
 * Builds the device lists of one direction from ALSA's name hints and keeps their settings in one
 * section of the settings file. The constructors of the input and output lists call CreateDevices,
 * so a list has its devices before LoadSettings marks the active ones and reads format, buffer
 * sizes and timer values. SaveSettings writes the same keys back through WriteKeys.
 * DevicesUnchanged compares the stored count, names and numbers with the live devices, so the keys
 * and their defaults in these methods have to agree.
 */
#include "engine/ds_devices.h"

#include "base/message_boxes.h"
#include "base/string_helpers.h"
#include "engine/ds_in_device.h"
#include "engine/ds_out_device.h"

#include <algorithm>
#include <cstdio>

namespace {

// These latencies yield the default buffer sizes where the file has no buffer keys; the default
// input list uses fixed numbers instead.
constexpr int32_t kInputLatencyMs = 80;
constexpr int32_t kOutputLatencyMs = 400;

} // namespace

std::string DeviceKeyPrefix(int number) {
    char prefix[16];
    // Three digits are a minimum width: 7 gives DEV007 and 1234 gives DEV1234. The longest int
    // takes 11 characters, so the text always fits in the 16 bytes.
    std::snprintf(prefix, sizeof prefix, "DEV%03d", number);
    return prefix;
}

TDSoundDevices::TDSoundDevices(TCustomSPDriver* driver, std::string section, bool input, bool defaultList)
    : TSPAudioDevices(driver), Section(std::move(section)), Input(input), DefaultList(defaultList) {}

TDSoundDevices::~TDSoundDevices() {
    // The devices hold a pointer to this list, so they are freed while its members still exist.
    FreeDevices();
}

TDSoundDevice& TDSoundDevices::Device(int index) {
    // A negative index turns into a huge unsigned one, so at() throws for it as it does for an
    // index past the end. The cast relies on NewDevice having made the devices.
    return static_cast<TDSoundDevice&>(*Devices.at(static_cast<std::size_t>(index)));
}

std::unique_ptr<TDSoundDevice> TDSoundDevices::NewDevice(std::optional<AlsaPcmHint> entry, int16_t number) {
    if (Input)
        return std::make_unique<TDSoundInDevice>(this, std::move(entry), number);
    return std::make_unique<TDSoundOutDevice>(this, std::move(entry), number);
}

void TDSoundDevices::CreateDevices() {
    std::vector<AlsaPcmHint> hints;
    const bool listed = AlsaPcmHints(hints);
    Entries.clear();
    // A hint that is marked for both directions shows up in the input list and in the output list.
    for (auto& hint : hints)
        if (Input ? hint.Input : hint.Output)
            Entries.push_back(std::move(hint));
    if (!listed) {
        if (Input)
            ShowError("Error creating DirectSoundCapture device.");
        else
            ShowInfo("Error creating DirectSound drivers. Maybe DirectX is not installed.");
        return;
    }
    // The default list needs the enumeration to succeed but ignores what it found: its one device
    // has no entry and is opened by the name "default".
    if (DefaultList) {
        Entries.clear();
        Devices.push_back(NewDevice(std::nullopt, 0));
        return;
    }
    if (Entries.empty()) {
        if (Input)
            ShowError(
                "Windows shows no Directsound devices for use by audio input driver .\n"
                "There may be a problem with the Directsound installation or no Soundcard is enabled in "
                "the Windows configuration .");
        else
            ShowInfo("The Directsound system shows no valid audio out devices for use\nby the Directsound "
                     "driver.\nEither Directsound is not installed or there is no Soundcard or Onboard sound "
                     "active in your windows system.");
        return;
    }
    // The device gets a copy of its entry and its position as number. GetDriverVersion returns
    // that number, and DevicesUnchanged compares it with the stored one.
    for (std::size_t i = 0; i < Entries.size(); ++i)
        Devices.push_back(NewDevice(Entries[i], static_cast<int16_t>(i)));
}

void TDSoundDevices::SetExclusive(bool exclusive) {
    Exclusive = exclusive;
    for (std::size_t i = 0; i < Devices.size(); ++i)
        Device(static_cast<int>(i)).Exclusive = exclusive;
}

void TDSoundDevices::ReadDeviceKeys() {
    // With nothing stored, the first device alone is active.
    for (std::size_t i = 0; i < Devices.size(); ++i)
        Devices[i]->Active = Ini->ReadBool(Section, DeviceKeyPrefix(static_cast<int>(i)) + "_ACTIVE", i == 0);
}

void TDSoundDevices::ReadFormat() {
    const bool defaultInput = DefaultList && Input;
    // Channels and sample size have to be in Format before SetSampleRate derives the rest from
    // them: 2 channels of 16 bits at 44100 Hz make 4 bytes per frame and 176400 bytes per second.
    Format.nChannels = static_cast<uint16_t>(Ini->ReadInteger(Section, "_CHANNELS", 2));
    const int32_t rate = Ini->ReadInteger(Section, "_SAMPLESPERSEC", defaultInput ? 22050 : 44100);
    Format.wBitsPerSample = static_cast<uint16_t>(Ini->ReadInteger(Section, "_BITSPERSAMPLE", 16));
    // The devices take 32-bit samples as floats, so the format says float whatever tag was stored.
    Format.wFormatTag = Format.wBitsPerSample == 32 ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
    // The rate goes through the processing context, which derives block align and bytes per second.
    SetSampleRate(rate, -1);
}

void TDSoundDevices::ReadBufferKeys(int32_t defaultCount, int32_t defaultLatency) {
    // The lower limits also apply to stored values: a stored length of 1 becomes 2 for input and 3
    // for output.
    SetBufferLength(
        std::max(Input ? 2 : 3, Ini->ReadInteger(Section, Input ? "BUFFERLENGTH" : "BUFFERSIZE", 6)));
    SetBufferCount(std::max(Input ? 2 : 4, Ini->ReadInteger(Section, "BUFFERCOUNT", defaultCount)));
    SetLatencyBuffers(Ini->ReadInteger(Section, "LATENCYBUFFERS", defaultLatency));
}

void TDSoundDevices::LoadSettings() {
    const bool exists = OpenSettings();
    if (!Ini)
        return;
    if (DefaultList && Input) {
        // Without a settings file the default input keeps what it was made with and stays off.
        if (exists) {
            // The buffer keys can be read before the format here, since their defaults do not
            // depend on the rate.
            ReadBufferKeys(2000, 1000);
            ReadFormat();
            SetExclusive(Ini->ReadBool(Section, "EXCLUSIVE", false));
            SetTimerResolution(Ini->ReadInteger(Section, "TIMER_INTERVAL", 3));
            SetTimerPeriod(Ini->ReadInteger(Section, "TIMER_RESOLUTION", 3));
            for (auto& device : Devices)
                device->Active = true;
        }
        CloseSettings();
        return;
    }
    if (DefaultList) {
        for (auto& device : Devices)
            device->Active = true;
    } else {
        ReadDeviceKeys();
    }
    // The format comes before the buffer sizes, because the default sizes are computed from the
    // rate it sets.
    ReadFormat();
    const auto [count, latency] = DefaultBufferSizes(Input ? kInputLatencyMs : kOutputLatencyMs,
                                                     static_cast<int32_t>(Format.nSamplesPerSec));
    ReadBufferKeys(count, latency);
    // The default output list is never exclusive, whatever the file says.
    SetExclusive(DefaultList ? false : Ini->ReadBool(Section, "EXCLUSIVE", false));
    // TIMER_INTERVAL holds the timer resolution and TIMER_RESOLUTION the timer period. WriteKeys
    // pairs them the same way, so saved values load back unchanged; change both places together.
    SetTimerResolution(Ini->ReadInteger(Section, "TIMER_INTERVAL", 3));
    SetTimerPeriod(Ini->ReadInteger(Section, "TIMER_RESOLUTION", 3));
    CloseSettings();
}

void TDSoundDevices::WriteKeys() {
    // The default lists store no device keys, and DevicesUnchanged returns before it would look
    // for them.
    if (!DefaultList) {
        Ini->WriteInteger(Section, "DEVICECOUNT", DeviceCount());
        for (std::size_t i = 0; i < Devices.size(); ++i) {
            const std::string prefix = DeviceKeyPrefix(static_cast<int>(i));
            Ini->WriteString(Section, prefix + "_NAME", Devices[i]->GetName());
            Ini->WriteBool(Section, prefix + "_ACTIVE", Devices[i]->Active);
            Ini->WriteInteger(Section, prefix + "_DRIVER_VER", Devices[i]->GetDriverVersion());
        }
    }
    Ini->WriteInteger(Section, "_FORMAT TAG", Format.wFormatTag);
    Ini->WriteInteger(Section, "_CHANNELS", Format.nChannels);
    Ini->WriteInteger(Section, "_SAMPLESPERSEC", static_cast<int32_t>(Format.nSamplesPerSec));
    Ini->WriteInteger(Section, "_BITSPERSAMPLE", Format.wBitsPerSample);
    Ini->WriteInteger(Section, Input ? "BUFFERLENGTH" : "BUFFERSIZE", BufferLength);
    Ini->WriteInteger(Section, "BUFFERCOUNT", BufferCount);
    Ini->WriteInteger(Section, "LATENCYBUFFERS", LatencyBuffers);
    Ini->WriteBool(Section, "EXCLUSIVE", Exclusive);
    Ini->WriteInteger(Section, "TIMER_INTERVAL", TimerResolution);
    Ini->WriteInteger(Section, "TIMER_RESOLUTION", TimerPeriod);
}

void TDSoundDevices::SaveSettings() {
    const bool exists = OpenSettings();
    // A default list is saved only into settings that already exist, while a list of all devices
    // is written either way.
    if (Ini && (exists || !DefaultList))
        WriteKeys();
    CloseSettings();
}

bool TDSoundDevices::DevicesUnchanged() {
    if (DefaultList)
        return true;
    OpenSettings();
    if (!Ini)
        return true;
    // A missing count reads as 0 and so matches only an empty list. The loop stops at the first
    // difference, and two devices that swapped places count as a change, because names are
    // compared by position.
    bool unchanged = Ini->ReadInteger(Section, "DEVICECOUNT", 0) == DeviceCount();
    for (std::size_t i = 0; unchanged && i < Devices.size(); ++i) {
        const std::string prefix = DeviceKeyPrefix(static_cast<int>(i));
        // The live name is trimmed, so blanks around it do not count as a difference from a stored
        // name without them.
        unchanged = Ini->ReadString(Section, prefix + "_NAME", "") == Trim(Devices[i]->GetName()) &&
                    Ini->ReadInteger(Section, prefix + "_DRIVER_VER", 1) == Devices[i]->GetDriverVersion();
    }
    CloseSettings();
    return unchanged;
}

TDSoundInDevices::TDSoundInDevices(TCustomSPDriver* driver)
    : TDSoundInDevices(driver, "DIRECTSOUND_INPUT", false) {}

TDSoundInDevices::TDSoundInDevices(TCustomSPDriver* driver, std::string section, bool defaultList)
    : TDSoundDevices(driver, std::move(section), true, defaultList) {
    // The base constructor has already set Input and DefaultList, which CreateDevices needs to
    // choose the devices.
    CreateDevices();
}

TDefaultInDevices::TDefaultInDevices(TCustomSPDriver* driver)
    : TDSoundInDevices(driver, "DEFAULTSOUND_INPUT", true) {}

TDSoundOutDevices::TDSoundOutDevices(TCustomSPDriver* driver)
    : TDSoundOutDevices(driver, "DIRECTSOUND_OUTPUT", false) {}

TDSoundOutDevices::TDSoundOutDevices(TCustomSPDriver* driver, std::string section, bool defaultList)
    : TDSoundDevices(driver, std::move(section), false, defaultList) {
    CreateDevices();
}

bool TDSoundOutDevices::RateSupported(int32_t rate) {
    uint32_t minRate = 0;
    uint32_t maxRate = 0;
    // A rate of 0 or less goes to the base class, so the casts below never turn a negative rate
    // into a huge one. The range is that of the "default" device, also for the list of all
    // devices.
    if (rate > 0 && AlsaRateRange("default", false, minRate, maxRate))
        return static_cast<uint32_t>(rate) >= minRate && static_cast<uint32_t>(rate) <= maxRate;
    return TSPAudioDevices::RateSupported(rate);
}

TDefaultOutDevices::TDefaultOutDevices(TCustomSPDriver* driver)
    : TDSoundOutDevices(driver, "DEFAULTSOUND_OUTPUT", true) {}
