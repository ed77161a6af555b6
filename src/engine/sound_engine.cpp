/*
 * Runs the life of the engine: opening loads the settings, prepares a timer, creates a driver and
 * publishes its device information, and closing undoes this and saves the settings. The driver's
 * output callback passes its blocks to the audio sources and its input callback to the audio
 * destinations. UpdateActivity switches the driver's two directions by the registered callbacks
 * and does nothing while the suspend count is above zero. Code that replaces the driver therefore
 * holds a suspension, and the last Resume starts the audio again.
 */
#include "engine/sound_engine.h"

#include "base/message_boxes.h"
#include "engine/engine_services.h"

#include <filesystem>

TSPSoundEngine::TSPSoundEngine() {
    AudioSources.SetBufferSize(kMixerBufferSize);
}

// Close comes first so that the driver and the timer are gone before the lists their callbacks
// walk are cleared.
TSPSoundEngine::~TSPSoundEngine() {
    Close();
    TimerCallbacks.Clear();
    AudioDestinations.Clear();
    AudioSources.Clear();
    MidiDestinations.Clear();
}

void TSPSoundEngine::Open() {
    // Reopening goes through Close, which saves the current settings before they are loaded again
    // below.
    if (fOpen)
        Close();
    // The settings come first because the timer and the choice of driver both read them.
    LoadSettings();
    // The engine's timer calls the timer callbacks; nothing in the program enables it.
    fTimer = std::make_unique<TMMTimer>([this](const TMMTimerTick& tick) { DoTimer(tick); });
    fTimer->SetInterval(fSettings.TimerInterval);
    fTimer->SetResolution(fSettings.TimerResolution);
    CreateDriver();
    UpdateDeviceInfo();
    fOpen = true;
}

void TSPSoundEngine::Close() {
    if (!fOpen)
        return;
    FreeDriver();
    fTimer.reset();
    SaveSettings();
    fOpen = false;
}

bool TSPSoundEngine::LoadSettings() {
    const auto file = OpenEngineSettings();
    if (!file)
        return false;
    fSettings.Load(*file);
    // The scale is the depth in thousandths: a depth of 500 gives 0.5. SetDitherDepth derives it
    // in the same way.
    fDitherScale = static_cast<float>(fSettings.DitherDepth * 0.001);
    return true;
}

void TSPSoundEngine::SaveSettings() {
    if (auto file = OpenEngineSettings())
        fSettings.Save(*file);
}

// Having no driver counts as unchanged, so SoundEngineAddRef does not report changed devices in
// that case.
bool TSPSoundEngine::DevicesUnchanged() {
    return !fDriver || fDriver->DevicesUnchanged();
}

void TSPSoundEngine::CreateDriver() {
    FreeDriver();
    // A stored type other than 1 or 2 creates driver 0, but the setting itself is not rewritten.
    const uint8_t type = fSettings.DriverType == 1 || fSettings.DriverType == 2 ? fSettings.DriverType : 0;
    if (const auto create = CurrentSoundEngineServices().createDriver)
        fDriver = create(*this, type);
    // Without a factory, or when it returns nothing, a plain TSPAudioDriver fills in, so the calls
    // below have a driver to work on.
    if (!fDriver)
        fDriver = std::make_unique<TSPAudioDriver>(this);
    fDriver->SetOutputCallback(&TSPSoundEngine::DoAudioSources, this);
    fDriver->SetInputCallback(&TSPSoundEngine::DoAudioDestinations, this);
    fDriver->LoadDeviceSettings();
}

void TSPSoundEngine::FreeDriver() {
    if (!fDriver)
        return;
    // The device settings are saved while the driver still exists and before its input and output
    // are switched off.
    fDriver->SaveDeviceSettings();
    fDriver->SetInputActive(false);
    fDriver->SetOutputActive(false);
    fDriver.reset();
    // The pair points into the driver just freed, and the client records point at the pair, so it
    // is emptied in place rather than left dangling.
    DeviceInfo = {};
    // The driver went in order: this run did not crash.
    ClearCrashFlag();
}

void TSPSoundEngine::SetDriverType(uint8_t type) {
    if (type > 2)
        type = 1;
    if (type == fSettings.DriverType)
        return;
    // Held to the end of the method: the old driver is stopped before it is replaced, and the new
    // one is switched on by the Resume that follows the notifications.
    TSuspension suspension(*this);
    const SoundEngineServices services = CurrentSoundEngineServices();
    // A query that was not installed counts as an absent system.
    const auto present = [](const std::function<bool()>& query) { return query && query(); };
    if (type == 2 && !present(services.asioBridgeLoaded)) {
        ShowInfo(
            "OpenASIO not found. Get it from the Plovera website or search the internet for OpenASIO.\n\n"
            "OpenASIO is a dll file and you'll need to put it in the Plovera root directory or windows "
            "directory.\n\n"
            "If you don't know what ASIO is, don't bother, just use DirectSound.");
        type = 1;
    } else if (type == 2 && !present(services.asioDriversInstalled)) {
        ShowInfo("OpenASIO is found, but no ASIO devices are enabled on the system.\n\n"
                 "If you don't know what ASIO is, don't bother, just use DirectSound, otherwise install "
                 "OpenASIO");
        type = 1;
    }
    // This also tests a request that has just fallen back from 2, so one call can go from 2
    // through 1 to 0 and show two messages.
    if (type == 1 && !present(services.directSoundPresent)) {
        ShowInfo("DirectSound is not present on this system. Please install DirectX 7.0 or later.");
        type = 0;
    }
    fSettings.DriverType = type;
    CreateDriver();
    UpdateDeviceInfo();
    FlagDevicesChanged();
}

void TSPSoundEngine::UpdateActivity() {
    if (fSuspendCount > 0 || !fDriver)
        return;
    ClearEngineLevels();
    const bool wantInput = AudioDestinations.Count() > 0 && fSettings.AudioEnabled;
    const bool wantOutput = AudioSources.Count() > 0 && fSettings.AudioEnabled;
    // This order stops the output every time, so the periods are reset while it is off and before
    // it may start again.
    if (fSettings.OpenInputFirst) {
        fDriver->SetOutputActive(false);
        fDriver->SetInputActive(wantInput);
        AudioSources.ResetPeriods();
        fDriver->SetOutputActive(wantOutput);
    } else {
        fDriver->SetInputActive(false);
        // The output is not switched off first in this branch, so the periods are reset only when
        // no output was wanted until now.
        if (!fDriver->OutputWanted)
            AudioSources.ResetPeriods();
        fDriver->SetOutputActive(wantOutput);
        fDriver->SetInputActive(wantInput);
    }
    UpdateDeviceInfo();
}

bool TSPSoundEngine::RetryOutput(std::string& failure) {
    failure.clear();
    // Nothing to retry counts as success: suspended, no driver, no output wanted, or an output
    // that already works.
    if (fSuspendCount > 0 || !fDriver || !fDriver->OutputWanted || fDriver->OutputWorks())
        return true;
    const bool works = fDriver->RetryOutput();
    UpdateDeviceInfo();
    if (!works) {
        failure = fDriver->OutputFailure.empty() ? "The sound driver could not start the output."
                                                 : fDriver->OutputFailure;
        return false;
    }
    FlagDevicesChanged();
    return true;
}

bool TSPSoundEngine::OutputFailed() const {
    return fSuspendCount == 0 && fDriver && fDriver->OutputWanted && !fDriver->OutputWorks();
}

void TSPSoundEngine::UpdateDeviceInfo() {
    if (!fDriver)
        return;
    fDriver->UpdateDeviceInfo();
    DeviceInfo = {&fDriver->InputInfo, &fDriver->OutputInfo};
}

int32_t TSPSoundEngine::Suspend() {
    // Only the outermost suspension stops the driver and tells the clients; nested ones just raise
    // the count.
    if (fSuspendCount == 0) {
        if (fDriver) {
            fDriver->SetInputActive(false);
            fDriver->SetOutputActive(false);
        }
        Broadcast(kEngineSuspended);
    }
    return ++fSuspendCount;
}

int32_t TSPSoundEngine::Resume() {
    // The count drops before UpdateActivity runs, since that method returns at once while it is
    // above zero. After two Suspend calls, the first Resume returns 1 and starts nothing, and the
    // second returns 0 and restarts the audio.
    const int32_t before = fSuspendCount--;
    if (before == 1) {
        UpdateActivity();
        Broadcast(kEngineResumed);
    }
    return fSuspendCount;
}

void TSPSoundEngine::Restart() {
    // The suspend count survives Close and Open, so the new driver is not switched on before this
    // scope ends and both notifications have gone out.
    TSuspension suspension(*this);
    ClearEngineLevels();
    Close();
    Open();
    FlagDevicesChanged();
    FlagTimerChanged();
}

bool TSPSoundEngine::ShowSetupDialog() {
    const int32_t resolution = fSettings.TimerResolution;
    const int32_t interval = fSettings.TimerInterval;
    const uint8_t driverType = fSettings.DriverType;
    const auto dialog = CurrentSoundEngineServices().showSoundSetup;
    const bool ok = dialog && dialog(*this);
    // A missing dialog is treated like a cancelled one. SetDriverType returns early when the type
    // is still the same, so the driver is rebuilt only if the dialog changed it.
    if (!ok) {
        SetTimerResolution(resolution);
        SetTimerInterval(interval);
        SetDriverType(driverType);
    }
    return ok;
}

void TSPSoundEngine::ResetSettings() {
    // Closing an open engine saves its settings, so it has to happen before the file is removed,
    // or the old values would be written back.
    Close();
    std::error_code error;
    std::filesystem::remove(EngineSettingsFileName(), error);
    // LoadSettings leaves fSettings untouched when it gets no settings file, so the defaults are
    // put in place before Open.
    fSettings = TSPEngineSettings();
    Open();
    ShowInfo("Sound settings reset.");
}

void TSPSoundEngine::SetTimerInterval(int32_t ms) {
    fSettings.TimerInterval = ms;
    // Without a timer only the setting changes, and Open passes the setting to the timer it
    // creates.
    if (fTimer)
        fTimer->SetInterval(ms);
}

void TSPSoundEngine::SetTimerResolution(int32_t ms) {
    fSettings.TimerResolution = ms;
    if (fTimer)
        fTimer->SetResolution(ms);
}

void TSPSoundEngine::SetDitherDepth(int32_t depth) {
    if (depth == fSettings.DitherDepth)
        return;
    fSettings.DitherDepth = depth;
    fDitherScale = static_cast<float>(depth * 0.001);
}

void TSPSoundEngine::SetMidiEnabled(bool value) {
    fSettings.MidiEnabled = value;
}

void TSPSoundEngine::SetAudioEnabled(bool value) {
    fSettings.AudioEnabled = value;
}

void TSPSoundEngine::SetOpenInputFirst(bool value) {
    fSettings.OpenInputFirst = value;
}

void TSPSoundEngine::SetStartInputFirst(bool value) {
    fSettings.StartInputFirst = value;
}

void TSPSoundEngine::SetQuantizeData(bool value) {
    fSettings.QuantizeData = value;
}

void TSPSoundEngine::SetDitherData(bool value) {
    fSettings.DitherData = value;
}

void TSPSoundEngine::SetShowSetupAfterCrash(bool value) {
    fSettings.ShowSetupAfterCrash = value;
}

int32_t TSPSoundEngine::DoAudioSources(void* engine, TSPAudioBlock& block) {
    static_cast<TSPSoundEngine*>(engine)->AudioSources.CallAll(&block);
    return 0;
}

int32_t TSPSoundEngine::DoAudioDestinations(void* engine, TSPAudioBlock& block) {
    static_cast<TSPSoundEngine*>(engine)->AudioDestinations.CallAll(&block);
    return 0;
}

void TSPSoundEngine::DoTimer(const TMMTimerTick& tick) {
    TimerCallbacks.CallAll(const_cast<TMMTimerTick*>(&tick));
}
