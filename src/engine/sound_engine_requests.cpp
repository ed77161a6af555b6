/*
 * Answers the numbered requests of the engine's clients and keeps those clients informed. A
 * request arrives with its code and one integer argument, whose meaning depends on the code, and
 * is turned into a call on a callback list, the driver or the engine. Registrations end in
 * UpdateActivity, so the driver follows the lists. Changes to devices, timer or rates raise a
 * pending flag, and FlushNotifications turns the raised flags into broadcasts and marks the record
 * sources as outdated.
 */
#include "engine/engine_services.h"
#include "engine/record_sources.h"
#include "engine/sound_engine.h"

namespace {

// The add requests carry the callback's address in the integer argument; the matching remove
// requests carry the registration id there instead.
TSPCallback AsCallback(std::intptr_t argument) {
    return reinterpret_cast<TSPCallback>(argument);
}

// A request without a client record is registered under client id 0.
int32_t ClientIdOf(const TSoundEngineRequest& request) {
    return request.Client ? request.Client->ClientId : 0;
}

} // namespace

TSoundEngineRequest MakeEngineRequest(TSoundEngineClient* client, int32_t code, std::intptr_t argument,
                                      int32_t integer1, int32_t integer2) {
    return {client, code, argument, integer1, integer2, nullptr};
}

int32_t TSPSoundEngine::HandleRequest(const TSoundEngineRequest& request) {
    // The list has already changed when this runs, because its call is evaluated as the argument.
    // The first audio source can thus start the output and the removal of the last one stops it.
    const auto registered = [this](int32_t id) {
        UpdateActivity();
        return id;
    };
    switch (request.Code) {
    case kShowSetup:
        if (ShowSetupDialog()) {
            RecordSourcesChanged = true;
            Broadcast(kRatesChanged);
        }
        return 0;
    case kGetOutputLatency:
        return fDriver ? fDriver->GetOutputLatency() : 0;
    case kGetInputLatency:
        return fDriver ? fDriver->GetInputLatency() : 0;
    case kAddTimerCallback:
        return registered(
            TimerCallbacks.Register(ClientIdOf(request), AsCallback(request.Argument), request.UserData));
    case kRemoveTimerCallback:
        return registered(TimerCallbacks.Unregister(static_cast<int32_t>(request.Argument)));
    case kAddAudioSource:
        return registered(
            AudioSources.Register(ClientIdOf(request), AsCallback(request.Argument), request.UserData));
    case kRemoveAudioSource:
        return registered(AudioSources.Unregister(static_cast<int32_t>(request.Argument)));
    case kAddAudioDestination:
        return registered(
            AudioDestinations.Register(ClientIdOf(request), AsCallback(request.Argument), request.UserData));
    case kRemoveAudioDestination:
        return registered(AudioDestinations.Unregister(static_cast<int32_t>(request.Argument)));
    case kAddMidiDestination:
        return registered(
            MidiDestinations.Register(ClientIdOf(request), AsCallback(request.Argument), request.UserData));
    case kRemoveMidiDestination:
        return registered(MidiDestinations.Unregister(static_cast<int32_t>(request.Argument)));
    case kDisableClientSources:
        AudioSources.DisableClient(ClientIdOf(request));
        AudioDestinations.DisableClient(ClientIdOf(request));
        ClearEngineLevels();
        return 0;
    case kEnableClientSources:
        AudioSources.EnableClient(ClientIdOf(request));
        AudioDestinations.EnableClient(ClientIdOf(request));
        ClearEngineLevels();
        return 0;
    case kSuspendEngine:
        Suspend();
        return 0;
    case kResumeEngine:
        Resume();
        return 0;
    case kIsInputOff:
        // The answer is inverted: 0 while input runs, and 1 when it does not or there is no
        // driver.
        return fDriver && fDriver->InputRunning ? 0 : 1;
    case kSetOutputLatency:
        return ChangeDriver(&TCustomSPDriver::SetOutputLatency, static_cast<int32_t>(request.Argument));
    case kSetOutputSampleRate:
        return ChangeDriver(&TCustomSPDriver::SetOutputSampleRate, static_cast<int32_t>(request.Argument));
    case kSetInputLatency:
        return ChangeDriver(&TCustomSPDriver::SetInputLatency, static_cast<int32_t>(request.Argument));
    case kSetInputSampleRate:
        return ChangeDriver(&TCustomSPDriver::SetInputSampleRate, static_cast<int32_t>(request.Argument));
    case kGetDriverType:
        return fSettings.DriverType;
    case kSetDriverType:
        // Only the low byte counts, so an argument of 258 selects type 2.
        SetDriverType(static_cast<uint8_t>(request.Argument & 0xFF));
        // SetDriverType returns early for an unchanged type, but the clients are still notified
        // here.
        RecordSourcesChanged = true;
        Broadcast(kRatesChanged);
        return 0;
    default:
        return 0;
    }
}

int32_t TSPSoundEngine::ChangeDriver(bool (TCustomSPDriver::*operation)(int32_t), int32_t value) {
    TBusyCursor busy;
    // Declared after the cursor and so destroyed before it: the audio is running again by the time
    // the busy cursor ends.
    TSuspension suspension(*this);
    const bool done = fDriver && ((*fDriver).*operation)(value);
    // Both notifications go out while the engine is still suspended. A refused value sends none
    // and returns 1.
    if (done) {
        FlagDevicesChanged();
        FlagRatesChanged();
    }
    return done ? 0 : 1;
}

int32_t TSPSoundEngine::AddClient(TSoundEngineClient* client, TSoundEngineBroadcast callback) {
    client->ClientId = fClients.NewClientId();
    client->Engine = this;
    // The record gets the address of the engine's pair, not of the driver's data, so a change of
    // driver needs no update of the records.
    client->DeviceInfo = &DeviceInfo;
    client->RequestEntry = &SoundEngineRequestEntry;
    client->IdleEntry = &SoundEngineIdleEntry;
    // Added last, so that the record is filled in before a broadcast can reach the client.
    fClients.Add(client, std::move(callback));
    return 0;
}

int32_t TSPSoundEngine::RemoveClient(TSoundEngineClient* client) {
    fClients.Remove(client);
    return 0;
}

void TSPSoundEngine::Broadcast(int32_t code) {
    fClients.Broadcast(MakeEngineRequest(nullptr, code, 0, 0, 0));
}

void TSPSoundEngine::FlagDevicesChanged() {
    // All three flags start out true, so the first flush sends all three notifications, whichever
    // change caused it.
    fDevicesChangedPending = true;
    FlushNotifications();
}

void TSPSoundEngine::FlagTimerChanged() {
    fTimerChangedPending = true;
    FlushNotifications();
}

void TSPSoundEngine::FlagRatesChanged() {
    fRatesChangedPending = true;
    FlushNotifications();
}

void TSPSoundEngine::FlushNotifications() {
    const std::pair<bool*, int32_t> pending[] = {
        {&fDevicesChangedPending, kDevicesChanged},
        {&fTimerChangedPending, kTimerSettingsChanged},
        {&fRatesChangedPending, kRatesChanged},
    };
    for (const auto& [flag, code] : pending) {
        // The flag is cleared before the broadcast: a client that causes another flush does not
        // get the same code again, and a change raised meanwhile is not lost.
        if (!*flag)
            continue;
        *flag = false;
        // Set before the broadcast, so a client that looks at it while being notified already
        // finds it true.
        RecordSourcesChanged = true;
        Broadcast(code);
    }
}
