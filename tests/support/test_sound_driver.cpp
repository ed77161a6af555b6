/*
 * Stands in for a sound driver, moving audio in blocks of one millisecond without any hardware.
 * The installer makes the engine create TTestSoundDriver, which owns one list of input devices and
 * one of output devices. A started device is polled and runs the blocks that are due; Pump runs
 * them on the caller's thread instead. Both go through RunBlock, which exchanges a block with the
 * engine through the driver and then raises the count that WaitForBlocks watches.
 */
#include "support/test_sound_driver.h"

#include "engine/sound_engine.h"

#include <algorithm>
#include <chrono>

TTestSoundDevice::TTestSoundDevice(TTestSoundDevices* owner, bool output, int16_t number)
    : TAudioDevice(owner),
      Name(std::string(output ? "Test Output " : "Test Input ") + std::to_string(number)), fOutput(output),
      fList(owner) {
    SetNumber(number);
    Active = true;
}

TTestSoundDevice::~TTestSoundDevice() {
    // Ends polling before the buffers and callbacks it uses are destroyed. The qualified name
    // makes plain that no override is called from a destructor.
    TTestSoundDevice::Stop();
}

std::string TTestSoundDevice::GetName() {
    return Name;
}

void TTestSoundDevice::Start() {
    if (Started)
        Stop();
    if (!Active)
        return;
    // Whole frames only: 44100 Hz gives 44 frames a block, which is 88 values in stereo.
    const auto samplesPerMs = static_cast<std::size_t>(fList->Format.nSamplesPerSec / 1000);
    fFloats.assign(2 * samplesPerMs, 0.0f);
    fSamples.assign(2 * samplesPerMs, 0);
    // The block count runs on over restarts, so Poll needs the count at this start. It must be set
    // before polling begins.
    fStartBlocks = Blocks();
    Running.store(true, std::memory_order_release);
    StartPolling();
    Started = true;
}

void TTestSoundDevice::Stop() {
    Running.store(false, std::memory_order_release);
    StopPolling();
    Started = false;
}

void TTestSoundDevice::Poll() {
    // One block for every millisecond since the start, counting the first tick's.
    const int64_t due = LastTick().Total + 1;
    // A late tick catches up: with 5 blocks due and 3 run since the start, two more run now.
    while (Blocks() - fStartBlocks < due)
        RunBlock();
}

void TTestSoundDevice::Pump(int64_t count) {
    // A device that was never started has no buffers yet. Buffers already there keep their size
    // until the next Start, even if the format changes.
    if (fFloats.empty()) {
        const auto samplesPerMs = static_cast<std::size_t>(fList->Format.nSamplesPerSec / 1000);
        fFloats.assign(2 * samplesPerMs, 0.0f);
        fSamples.assign(2 * samplesPerMs, 0);
    }
    for (int64_t i = 0; i < count; ++i)
        RunBlock();
}

void TTestSoundDevice::RunBlock() {
    const auto values = static_cast<int32_t>(fFloats.size());
    if (fOutput) {
        TSPAudioBlock request{fFloats.data(), values, 1, &fList->Format, PublishedIndex};
        fList->Driver->CallSources(request);
        if (OnOutput)
            OnOutput(fFloats.data(), values);
    } else {
        if (OnInput)
            OnInput(fSamples.data(), values);
        else
            for (int32_t i = 0; i < values; i += 2)
                fSamples[i] = fSamples[i + 1] = static_cast<int16_t>(fTone.NextSample16());
        // The third value is the length in bytes, two for each 16-bit sample.
        TSPAudioBlock block{fSamples.data(), values, values * 2, &fList->Format, PublishedIndex};
        fList->Driver->CallDestinations(block);
    }
    // Counted only after the engine and the callback are done with the block, so a test that has
    // waited for it can look at their results.
    fBlocks.fetch_add(1, std::memory_order_acq_rel);
    if (fWaiters.load(std::memory_order_acquire) > 0) {
        // Taking the lock keeps the notice from falling between a waiter's check of the count and
        // its sleep.
        std::lock_guard lock(fWaitLock);
        fWaitSignal.notify_all();
    }
}

// The count is a total since creation, not since this call: to wait for 5 more blocks, pass
// Blocks() + 5. A count already reached returns at once, and after 60 seconds the answer is false.
bool TTestSoundDevice::WaitForBlocks(int64_t count) {
    ++fWaiters;
    std::unique_lock lock(fWaitLock);
    const bool reached =
        fWaitSignal.wait_for(lock, std::chrono::seconds(60), [&] { return Blocks() >= count; });
    --fWaiters;
    return reached;
}

TTestSoundDevices::TTestSoundDevices(TCustomSPDriver* driver, bool output, int count)
    : TSPAudioDevices(driver) {
    TimerPeriod = 1;
    TimerResolution = 1;
    SetBufferLength(6);
    // Outputs begin with buffers for 400 ms and inputs for 80 ms, both worked out at 44100 Hz.
    const auto [buffers, latency] = DefaultBufferSizes(output ? 400 : 80, 44100);
    SetBufferCount(buffers);
    SetLatencyBuffers(latency);
    for (int i = 0; i < count; ++i)
        Devices.push_back(std::make_unique<TTestSoundDevice>(this, output, static_cast<int16_t>(i)));
}

TTestSoundDevices::~TTestSoundDevices() {
    FreeDevices();
}

TTestSoundDriver::TTestSoundDriver(TSPSoundEngine* engine, TTestSoundDriverOptions options)
    : TSPAudioDriver(engine), fOptions(options) {
    TTestSoundDriver::InitDevices();
}

TTestSoundDriver::~TTestSoundDriver() {
    TTestSoundDriver::FreeDevices();
}

void TTestSoundDriver::InitDevices() {
    Inputs = std::make_unique<TTestSoundDevices>(this, false, fOptions.Inputs);
    Outputs = std::make_unique<TTestSoundDevices>(this, true, fOptions.Outputs);
    DevicesCreated = true;
}

void TTestSoundDriver::FreeDevices() {
    // Destroying the lists invalidates any device reference a test still holds; InitDevices makes
    // new ones.
    Inputs.reset();
    Outputs.reset();
    DevicesCreated = false;
}

void TTestSoundDriver::StartInput() {
    Switch(*Inputs, InputWanted, InputRunning);
}

void TTestSoundDriver::StopInput() {
    Switch(*Inputs, false, InputRunning);
}

void TTestSoundDriver::StartOutput() {
    Switch(*Outputs, OutputWanted, OutputRunning);
}

void TTestSoundDriver::StopOutput() {
    Switch(*Outputs, false, OutputRunning);
}

// Starting with wanted false stops the list. The flag is then taken from the list itself, so it
// tells what the list reached and not what was asked for.
void TTestSoundDriver::Switch(TTestSoundDevices& list, bool wanted, bool& running) {
    if (wanted)
        list.StartAll();
    else
        list.StopAll();
    running = list.Running;
}

void TTestSoundDriver::UpdateDeviceInfo() {
    FreeDeviceInfo();
    Inputs->FillDeviceInfo(InputInfo);
    Outputs->FillDeviceInfo(OutputInfo);
    DeviceInfoBuilt = true;
}

bool TTestSoundDriver::SetRate(TTestSoundDevices& list, int32_t rate) {
    // An unsupported rate leaves the list as it was.
    if (!list.RateSupported(rate))
        return false;
    list.SetSampleRate(rate, -1);
    return true;
}

bool TTestSoundDriver::SetLatency(TTestSoundDevices& list, int32_t ms) {
    // The buffer counts depend on the list's sample rate at the time of this call.
    const auto [buffers, latency] = DefaultBufferSizes(ms, static_cast<int32_t>(list.Format.nSamplesPerSec));
    list.SetBufferLength(6);
    list.SetBufferCount(buffers);
    list.SetLatencyBuffers(latency);
    return true;
}

TTestSoundDriverInstaller::TTestSoundDriverInstaller(TTestSoundDriverOptions options) {
    // The options are captured by value, because the engine may create a driver long after this
    // constructor has returned. The driver type is ignored, so each type gets the test driver.
    fServices.createDriver = [options](TSPSoundEngine& engine, uint8_t) {
        return std::make_unique<TTestSoundDriver>(&engine, options);
    };
    fServices.directSoundPresent = [] { return true; };
    fServices.asioBridgeLoaded = [] { return true; };
    fServices.asioDriversInstalled = [] { return true; };
    // Keeps the replaced services for the destructor. Nested installers must therefore end in the
    // reverse order of their creation.
    fPrevious = SetSoundEngineServices(fServices);
}

TTestSoundDriverInstaller::~TTestSoundDriverInstaller() {
    SetSoundEngineServices(fPrevious);
}

void TTestSoundDriverInstaller::Apply() {
    // The returned services are dropped on purpose: storing them in fPrevious would make the
    // destructor put back this installer's own.
    SetSoundEngineServices(fServices);
}

TTestSoundDriver* CurrentTestSoundDriver() {
    TSPSoundEngine* engine = SoundEngine();
    // The cast also gives null when the engine has a driver of another class.
    return engine ? dynamic_cast<TTestSoundDriver*>(engine->Driver()) : nullptr;
}
