/*
 * Gives the driver base class its default behaviour: the device hooks create nothing, the setters
 * refuse with false and the latencies read 0, so a derived driver overrides what it supports.
 * Control comes in through SetInputActive and SetOutputActive, which remember what is wanted and
 * call the start or stop hook on a change. Audio goes through CallSources and CallDestinations to
 * callbacks set beforehand. The last class adds a 16-bit stereo format that follows the context's
 * sample rate.
 */
#include "engine/sp_driver.h"

#include "base/message_boxes.h"
#include "engine/engine_settings.h"

TCustomSPDriver::TCustomSPDriver(TSPSoundEngine* engine) : Engine(engine) {
    CreateOwnContext();
}

void TCustomSPDriver::InitDevices() {
    DevicesCreated = false;
}

void TCustomSPDriver::FreeDevices() {
    DevicesCreated = false;
}

void TCustomSPDriver::LoadDeviceSettings() {}

void TCustomSPDriver::SaveDeviceSettings() {}

bool TCustomSPDriver::DevicesUnchanged() {
    return true;
}

bool TCustomSPDriver::ShowSetupDialog() {
    return false;
}

bool TCustomSPDriver::InputSelected() {
    return false;
}

bool TCustomSPDriver::OutputSelected() {
    return false;
}

void TCustomSPDriver::StopInput() {
    InputRunning = false;
}

void TCustomSPDriver::StartInput() {
    InputRunning = false;
}

void TCustomSPDriver::StopOutput() {
    OutputRunning = false;
}

// No device starts here, so OutputRunning stays false and OutputWorks reports false until an
// override sets it.
void TCustomSPDriver::StartOutput() {
    OutputRunning = false;
}

void TCustomSPDriver::ResetDriver() {}

void TCustomSPDriver::UpdateDeviceInfo() {}

void TCustomSPDriver::FreeDeviceInfo() {
    if (!DeviceInfoBuilt)
        return;
    InputInfo.Entries.clear();
    OutputInfo.Entries.clear();
    DeviceInfoBuilt = false;
}

// Without a callback the result is 0 and the block is left as it came.
int32_t TCustomSPDriver::CallSources(TSPAudioBlock& block) {
    return fOutputCallback ? fOutputCallback(fOutputData, block) : 0;
}

int32_t TCustomSPDriver::CallDestinations(TSPAudioBlock& block) {
    return fInputCallback ? fInputCallback(fInputData, block) : 0;
}

bool TCustomSPDriver::SetInputSampleRate(int32_t) {
    return false;
}

bool TCustomSPDriver::SetOutputSampleRate(int32_t) {
    return false;
}

bool TCustomSPDriver::SetOutputLatency(int32_t) {
    return false;
}

bool TCustomSPDriver::SetInputLatency(int32_t) {
    return false;
}

int32_t TCustomSPDriver::GetOutputLatency() {
    return 0;
}

int32_t TCustomSPDriver::GetInputLatency() {
    return 0;
}

void TCustomSPDriver::SetInputActive(bool wanted) {
    if (wanted == InputWanted)
        return;
    InputWanted = wanted;
    if (wanted)
        StartInput();
    else
        StopInput();
}

void TCustomSPDriver::SetOutputActive(bool wanted) {
    if (wanted == OutputWanted)
        return;
    OutputWanted = wanted;
    if (wanted) {
        // The old failure must go before the start, because OutputWorks needs the text empty and
        // StartOutput may report a new one.
        OutputFailure.clear();
        StartOutput();
    } else {
        StopOutput();
    }
}

bool TCustomSPDriver::RetryOutput() {
    if (!OutputWanted || OutputWorks())
        return OutputWanted;
    // The count keeps ReportOutputFailure from showing a box during the restart. Output goes off
    // first because SetOutputActive ignores a request equal to the present one.
    ++fHeldReports;
    SetOutputActive(false);
    SetOutputActive(true);
    --fHeldReports;
    return OutputWorks();
}

void TCustomSPDriver::ReportOutputFailure(const std::string& text, TFailureBox box) {
    OutputFailure = text;
    if (fHeldReports > 0)
        return;
    if (box == TFailureBox::Info)
        ShowInfo(text);
    else
        ShowError(text);
}

bool TCustomSPDriver::OpenSettings() {
    Ini = OpenEngineSettings();
    return Ini.has_value();
}

void TCustomSPDriver::CloseSettings() {
    Ini.reset();
}

void TCustomSPDriver::SetOutputCallback(TSPAudioProc callback, void* data) {
    fOutputCallback = callback;
    fOutputData = data;
}

void TCustomSPDriver::SetInputCallback(TSPAudioProc callback, void* data) {
    fInputCallback = callback;
    fInputData = data;
}

TSPAudioDriver::TSPAudioDriver(TSPSoundEngine* engine) : TSPSoundDriver(engine) {
    MakeWaveFormat(2, 44100, 16, Format);
}

void TSPAudioDriver::SetContext(TDSPContext* ctx) {
    TSPSoundDriver::SetContext(ctx);
    Format.nSamplesPerSec = static_cast<uint32_t>(Context->SampleRate);
    // A stereo 16-bit frame has 2 * 2 = 4 bytes, so 48000 samples per second give 192000 bytes per
    // second.
    Format.nAvgBytesPerSec = Format.nSamplesPerSec * 4;
}
