#pragma once

#include "engine/engine_services.h"
#include "engine/sp_devices.h"
#include "engine/sp_driver.h"
#include "engine/test_tone.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A driver of the engine's own kind for tests that want no audio device. Its output devices pull
// one-millisecond blocks of stereo floats from the engine on their polling timer's thread, as many
// as the milliseconds since they started; its input devices hand one-millisecond blocks of the
// test tone (16-bit stereo, both channels the same sample), or of what the test fills in, to the engine's
// consumers. Tests wait for block counts, never for wall-clock windows.

class TTestSoundDevices;

class TTestSoundDevice : public TAudioDevice {
public:
    TTestSoundDevice(TTestSoundDevices* owner, bool output, int16_t number);
    ~TTestSoundDevice() override;

    std::string GetName() override;
    void Start() override;
    void Stop() override;
    void Poll() override;

    // Runs count blocks on the calling thread (for a stopped device: benchmarks and tests that want
    // exact block boundaries).
    void Pump(int64_t count);
    int64_t Blocks() const { return fBlocks.load(std::memory_order_acquire); }
    // Waits until the device has run at least count blocks since it was created; false when that
    // has not happened within a generous time (the device is stuck).
    bool WaitForBlocks(int64_t count);

    // Called with every output block after the engine filled it (timer thread). Set while stopped.
    std::function<void(const float* values, int32_t count)> OnOutput;
    // Fills every input block (16-bit stereo, count values) in place of the test tone (timer
    // thread). Set while stopped.
    std::function<void(int16_t* values, int32_t count)> OnInput;
    std::string Name;

private:
    void RunBlock();

    bool fOutput;
    TTestSoundDevices* fList;
    std::vector<float> fFloats;
    std::vector<int16_t> fSamples;
    TTestToneGenerator fTone;
    int64_t fStartBlocks = 0;
    std::atomic<int64_t> fBlocks{0};
    std::atomic<int> fWaiters{0};
    std::mutex fWaitLock;
    std::condition_variable fWaitSignal;
};

class TTestSoundDevices : public TSPAudioDevices {
public:
    TTestSoundDevices(TCustomSPDriver* driver, bool output, int count);
    ~TTestSoundDevices() override;

    void LoadSettings() override {}
    void SaveSettings() override {}
    TTestSoundDevice& Device(int index) { return static_cast<TTestSoundDevice&>(*Devices.at(index)); }
};

struct TTestSoundDriverOptions {
    int Outputs = 1;
    int Inputs = 1;
    bool DevicesUnchanged = true;
};

class TTestSoundDriver : public TSPAudioDriver {
public:
    TTestSoundDriver(TSPSoundEngine* engine, TTestSoundDriverOptions options);
    ~TTestSoundDriver() override;

    void InitDevices() override;
    void FreeDevices() override;
    bool DevicesUnchanged() override { return fOptions.DevicesUnchanged; }
    bool InputSelected() override { return Inputs->ActiveCount() > 0; }
    bool OutputSelected() override { return Outputs->ActiveCount() > 0; }
    void StartInput() override;
    void StopInput() override;
    void StartOutput() override;
    void StopOutput() override;
    void UpdateDeviceInfo() override;
    bool SetInputSampleRate(int32_t rate) override { return SetRate(*Inputs, rate); }
    bool SetOutputSampleRate(int32_t rate) override { return SetRate(*Outputs, rate); }
    bool SetInputLatency(int32_t ms) override { return SetLatency(*Inputs, ms); }
    bool SetOutputLatency(int32_t ms) override { return SetLatency(*Outputs, ms); }
    int32_t GetOutputLatency() override { return Outputs->LatencyMs(); }
    int32_t GetInputLatency() override { return Inputs->LatencyMs(); }

    std::unique_ptr<TTestSoundDevices> Inputs;
    std::unique_ptr<TTestSoundDevices> Outputs;

private:
    static void Switch(TTestSoundDevices& list, bool wanted, bool& running);
    static bool SetRate(TTestSoundDevices& list, int32_t rate);
    static bool SetLatency(TTestSoundDevices& list, int32_t ms);

    TTestSoundDriverOptions fOptions;
};

// Installs the test driver for every driver type while it lives, with every driver family
// present; puts back the services it replaced.
class TTestSoundDriverInstaller {
public:
    explicit TTestSoundDriverInstaller(TTestSoundDriverOptions options = {});
    ~TTestSoundDriverInstaller();
    TTestSoundDriverInstaller(const TTestSoundDriverInstaller&) = delete;
    TTestSoundDriverInstaller& operator=(const TTestSoundDriverInstaller&) = delete;

    SoundEngineServices& Services() { return fServices; }
    // Applies changes made through Services().
    void Apply();

private:
    SoundEngineServices fServices;
    SoundEngineServices fPrevious;
};

// The engine's current driver as the test driver (nil when it is another).
TTestSoundDriver* CurrentTestSoundDriver();
