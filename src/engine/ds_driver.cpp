/*
 * Runs one input list and one output list of ALSA devices as a single audio driver. InitDevices
 * makes the lists through the virtual CreateDeviceLists, which is how the default-device driver
 * substitutes its own, and the other methods pass their work on to the list concerned. Starting
 * and stopping go through Switch, which keeps InputRunning and OutputRunning in step with the
 * lists. The lists exist from InitDevices until FreeDevices; methods that reach into them must not
 * be called outside that span.
 */
#include "engine/ds_driver.h"

#include "engine/driver_setup_dialogs.h"

namespace {

// Stopping does nothing unless the list was running, whereas a wanted list gets StartAll on every
// call.
void Switch(TDSoundDevices& list, bool wanted, bool& running) {
    if (wanted) {
        list.StartAll();
        // The flag is taken from the list after StartAll rather than assumed true, so it shows
        // whether the list really runs.
        running = list.Running;
    } else if (running) {
        list.StopAll();
        running = false;
    }
}

bool SetRate(TDSoundDevices& list, int32_t rate) {
    // An unsupported rate is refused before anything changes, so the list keeps its current rate.
    if (!list.RateSupported(rate))
        return false;
    list.SetSampleRate(rate, -1);
    return true;
}

bool SetLatency(TDSoundDevices& list, int32_t ms) {
    // The sizes are computed for the rate in effect now, so a new rate should be set before the
    // latency. The buffer length of 6 matches the default used when settings are loaded.
    const auto [count, latency] = DefaultBufferSizes(ms, static_cast<int32_t>(list.Format.nSamplesPerSec));
    list.SetBufferLength(6);
    list.SetBufferCount(count);
    list.SetLatencyBuffers(latency);
    return true;
}

} // namespace

TSPDirectSoundDriver::TSPDirectSoundDriver(TSPSoundEngine* engine) : TSPAudioDriver(engine) {
    TSPDirectSoundDriver::InitDevices();
}

// Makes no lists, because a virtual call from this constructor would not reach the derived class's
// CreateDeviceLists.
TSPDirectSoundDriver::TSPDirectSoundDriver(TSPSoundEngine* engine, TNoDevicesYet) : TSPAudioDriver(engine) {}

TSPDirectSoundDriver::~TSPDirectSoundDriver() {
    TSPDirectSoundDriver::FreeDevices();
}

void TSPDirectSoundDriver::InitDevices() {
    // Freeing first lets InitDevices be called again: the old devices are gone before the new
    // lists are made.
    FreeDevices();
    CreateDeviceLists();
    DevicesCreated = true;
}

void TSPDirectSoundDriver::FreeDevices() {
    Inputs.reset();
    Outputs.reset();
    // The lists are gone at this point, so the flags are cleared directly; a flag left true would
    // make a later stop use a null list.
    InputRunning = OutputRunning = false;
    DevicesCreated = false;
}

void TSPDirectSoundDriver::CreateDeviceLists() {
    Inputs = std::make_unique<TDSoundInDevices>(this);
    Outputs = std::make_unique<TDSoundOutDevices>(this);
}

void TSPDirectSoundDriver::LoadDeviceSettings() {
    Inputs->LoadSettings();
    Outputs->LoadSettings();
}

void TSPDirectSoundDriver::SaveDeviceSettings() {
    Inputs->SaveSettings();
    Outputs->SaveSettings();
}

bool TSPDirectSoundDriver::DevicesUnchanged() {
    // The output list is not checked once the input list has changed.
    return Inputs->DevicesUnchanged() && Outputs->DevicesUnchanged();
}

bool TSPDirectSoundDriver::ShowSetupDialog() {
    return ShowAlsaSetupDialog(*this, *Inputs, *Outputs);
}

bool TSPDirectSoundDriver::InputSelected() {
    return Inputs->ActiveCount() > 0;
}

bool TSPDirectSoundDriver::OutputSelected() {
    return Outputs->ActiveCount() > 0;
}

void TSPDirectSoundDriver::StopInput() {
    Switch(*Inputs, false, InputRunning);
}

void TSPDirectSoundDriver::StartInput() {
    Switch(*Inputs, InputWanted, InputRunning);
}

void TSPDirectSoundDriver::StopOutput() {
    Switch(*Outputs, false, OutputRunning);
}

void TSPDirectSoundDriver::StartOutput() {
    Switch(*Outputs, OutputWanted, OutputRunning);
}

void TSPDirectSoundDriver::UpdateDeviceInfo() {
    FreeDeviceInfo();
    Inputs->FillDeviceInfo(InputInfo);
    Outputs->FillDeviceInfo(OutputInfo);
    DeviceInfoBuilt = true;
}

bool TSPDirectSoundDriver::SetInputSampleRate(int32_t rate) {
    return SetRate(*Inputs, rate);
}

bool TSPDirectSoundDriver::SetOutputSampleRate(int32_t rate) {
    return SetRate(*Outputs, rate);
}

bool TSPDirectSoundDriver::SetOutputLatency(int32_t ms) {
    return SetLatency(*Outputs, ms);
}

bool TSPDirectSoundDriver::SetInputLatency(int32_t ms) {
    return SetLatency(*Inputs, ms);
}

int32_t TSPDirectSoundDriver::GetOutputLatency() {
    return Outputs->LatencyMs();
}

int32_t TSPDirectSoundDriver::GetInputLatency() {
    return Inputs->LatencyMs();
}

TSPDefaultSoundDriver::TSPDefaultSoundDriver(TSPSoundEngine* engine)
    : TSPDirectSoundDriver(engine, TNoDevicesYet{}) {
    // The object is a TSPDefaultSoundDriver by now, so InitDevices reaches the CreateDeviceLists
    // below and makes the default lists.
    InitDevices();
}

void TSPDefaultSoundDriver::CreateDeviceLists() {
    Inputs = std::make_unique<TDefaultInDevices>(this);
    Outputs = std::make_unique<TDefaultOutDevices>(this);
}

bool TSPDefaultSoundDriver::ShowSetupDialog() {
    return ShowDefaultDeviceSetupDialog(*this, *Inputs, *Outputs);
}
