/*
 * Holds the common behaviour of a driver's devices and of the lists that own them. A list starts
 * and stops its devices together, and publishes the active ones as entries whose index each device
 * remembers. Polled devices run on their own timer, which takes its period and resolution from the
 * list. Audio lists add a wave format that follows the context's sample rate, and buffer sizes
 * from which the latency is computed.
 */
#include "engine/sp_devices.h"

#include "engine/engine_settings.h"

#include <algorithm>

TSPCustomDevice::TSPCustomDevice(TSPDevices* owner) {
    CreateOwnContext();
    // Named with its class because a virtual call in a constructor cannot reach an override in a
    // derived class.
    TSPCustomDevice::SetOwner(owner);
}

void TSPCustomDevice::SetOwner(TSPDevices* owner) {
    Owner = owner;
}

std::string TSPCustomDevice::GetName() {
    return "Unknown";
}

int32_t TSPCustomDevice::GetDriverVersion() {
    return 1;
}

int32_t TSPCustomDevice::GetInfoValue() {
    return 0;
}

void TSPCustomDevice::SetNumber(int16_t number) {
    Number = number;
}

// The base device has nothing to start, so it stays marked as not started.
void TSPCustomDevice::Start() {
    Started = false;
}

void TSPCustomDevice::Stop() {
    Started = false;
}

TAudioDevice::TAudioDevice(TSPAudioDevices* owner)
    : TSPCustomDevice(owner), AudioOwner(owner), fTimer([this](const TMMTimerTick& tick) {
          // The tick is stored before Poll, so LastTick returns the current tick there. It is
          // stored even while Running is false and Poll is skipped.
          fLastTick = tick;
          if (Running.load(std::memory_order_acquire))
              Poll();
      }) {}

TAudioDevice::~TAudioDevice() {
    StopPolling();
}

void TAudioDevice::Poll() {}

void TAudioDevice::StartPolling() {
    // The timer is stopped before its resolution and period are changed. Without an owning list it
    // keeps the values it had.
    StopPolling();
    if (AudioOwner) {
        fTimer.SetResolution(AudioOwner->TimerResolution);
        fTimer.SetInterval(AudioOwner->TimerPeriod);
    }
    fTimer.SetEnabled(true);
    // Read back from the timer, so Polling stays false if the timer did not start.
    Polling = fTimer.Enabled();
}

void TAudioDevice::StopPolling() {
    fTimer.SetEnabled(false);
    Polling = false;
}

TSPDevices::TSPDevices(TCustomSPDriver* driver) : Driver(driver) {
    CreateOwnContext();
}

TSPDevices::~TSPDevices() {
    TSPDevices::FreeDevices();
}

bool TSPDevices::DevicesUnchanged() {
    return true;
}

void TSPDevices::StartAll() {
    if (Running)
        StopAll();
    // Start is called on inactive devices too; this loop does not check Active.
    for (auto& device : Devices)
        device->Start();
    Running = true;
}

void TSPDevices::StopAll() {
    if (!Running)
        return;
    for (auto& device : Devices)
        device->Stop();
    Running = false;
}

void TSPDevices::CreateDevices() {}

void TSPDevices::FreeDevices() {
    // The devices are stopped before they are destroyed; StopAll does nothing if the list is not
    // running.
    StopAll();
    Devices.clear();
}

void TSPDevices::FillDeviceInfo(TSPDeviceInfo& info) {
    info.Entries.clear();
    info.Entries.reserve(static_cast<std::size_t>(ActiveCount()));
    info.Format = nullptr;
    info.BufferCount = 0;
    info.BufferLength = 0;
    info.LatencyBuffers = 1;
    for (auto& device : Devices) {
        if (!device->Active) {
            // Published indexes skip inactive devices: for active, inactive, active they become 0,
            // -1 and 1.
            device->PublishedIndex = -1;
            continue;
        }
        std::string name = device->GetName();
        if (name.size() > 255)
            name.resize(255);
        info.Entries.push_back({std::move(name), device->GetDriverVersion(), device->GetInfoValue()});
        device->PublishedIndex = info.Count() - 1;
    }
}

bool TSPDevices::OpenSettings() {
    Ini = OpenEngineSettings();
    std::error_code error;
    // A false result can still leave Ini open, when the settings have a file name but no file
    // exists yet.
    return Ini && std::filesystem::exists(Ini->FileName(), error);
}

void TSPDevices::CloseSettings() {
    Ini.reset();
}

int32_t TSPDevices::ActiveCount() const {
    return static_cast<int32_t>(
        std::count_if(Devices.begin(), Devices.end(), [](const auto& device) { return device->Active; }));
}

TSPAudioDevices::TSPAudioDevices(TCustomSPDriver* driver) : TSPDevices(driver) {
    MakeWaveFormat(2, 44100, 16, Format);
}

void TSPAudioDevices::SetContext(TDSPContext* ctx) {
    // The base call comes first because the next line reads the rate from Context.
    TSPDevices::SetContext(ctx);
    Format.nSamplesPerSec = static_cast<uint32_t>(Context->SampleRate);
    // The block size must be known before the byte rate: 2 channels of 16 bits give 4 bytes, and
    // at 44100 Hz 176400 bytes per second.
    Format.nBlockAlign = static_cast<uint16_t>(Format.nChannels * Format.wBitsPerSample / 8);
    Format.nAvgBytesPerSec = Format.nBlockAlign * Format.nSamplesPerSec;
}

void TSPAudioDevices::FillDeviceInfo(TSPDeviceInfo& info) {
    TSPDevices::FillDeviceInfo(info);
    info.Format = &Format;
    info.BufferCount = BufferCount;
    info.BufferLength = BufferLength;
    info.LatencyBuffers = LatencyBuffers;
}

bool TSPAudioDevices::RateSupported(int32_t rate) {
    return rate > 5000 && rate <= 48000;
}

int32_t TSPAudioDevices::LatencyMs() const {
    // Measured over LatencyBuffers, not over the whole BufferCount.
    return BufferDurationMs(LatencyBuffers, BufferLength, static_cast<int>(Format.nSamplesPerSec),
                            Format.nChannels);
}

void TSPAudioDevices::SetBufferCount(int32_t count) {
    BufferCount = count;
}

void TSPAudioDevices::SetBufferLength(int32_t length) {
    BufferLength = length % 2 != 0 ? length + 1 : length;
}

void TSPAudioDevices::SetLatencyBuffers(int32_t count) {
    LatencyBuffers = count;
}

void TSPAudioDevices::SetTimerResolution(int32_t ms) {
    TimerResolution = ms;
}

void TSPAudioDevices::SetTimerPeriod(int32_t ms) {
    TimerPeriod = ms;
}

// Steps down by 2 from a fixed start until the duration falls below the latency asked for; a start
// that is already shorter is returned as it is. A latency of 500 ms starts at 50000 with a count
// of 52000, and 4000 ms at 60000 with 62000, so the count stays at least 2000 above the latency
// buffers.
std::pair<int32_t, int32_t> DefaultBufferSizes(int32_t latencyMs, int32_t sampleRate) {
    int32_t n = 50000;
    int32_t count = 52000;
    if (latencyMs > 3000) {
        n = 60000;
        count = 62000;
    }
    // Stops at 0 for a latency of 0 ms or less, which no count reaches.
    while (n > 0 && BufferDurationMs(n, 6, sampleRate, 2) >= latencyMs)
        n -= 2;
    return {count, n};
}
