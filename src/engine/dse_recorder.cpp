/*
 * Connects an owner's audio handler to the engine as a source (player) or a destination
 * (recorder). Start chooses a route and registers; the engine then calls AudioCallback, which
 * filters blocks by that route and passes them to the handler. Stop removes the registration under
 * the id received at the start.
 */
#include "engine/dse_recorder.h"

#include "engine/dse_requests.h"

TDSECustomRecorder::TDSECustomRecorder(TSoundEngineClient* client) : Client(client) {}

void TDSECustomRecorder::SetActive(bool value) {
    if (value == Active)
        return;
    Active = value;
    try {
        if (value)
            Start();
        else
            Stop();
    } catch (...) {
        // The owner only switches; what failed is the engine's to report.
    }
}

bool TDSECustomRecorder::Start() {
    return false;
}

bool TDSECustomRecorder::Stop() {
    return false;
}

// Route and handler are stored before the request goes out, because the callback may run before it
// returns. An id of zero or less means failure and leaves Active false, so a later SetActive(true)
// tries again.
bool TDSECustomRecorder::Register(bool asSource, TRoute route) {
    fRoute = route;
    fHandler = OnAudio;
    RegistrationId = asSource ? DSEAddAudioSource(Client, &TDSECustomRecorder::AudioCallback, this)
                              : DSEAddAudioDestination(Client, &TDSECustomRecorder::AudioCallback, this);
    Registered = RegistrationId > 0;
    Active = Registered;
    return Registered;
}

void TDSECustomRecorder::Unregister(bool asSource) {
    if (RegistrationId > 0) {
        if (asSource)
            DSERemoveAudioSource(Client, RegistrationId);
        else
            DSERemoveAudioDestination(Client, RegistrationId);
    }
    RegistrationId = 0;
    Registered = false;
    Active = false;
}

void TDSECustomRecorder::AudioCallback(const TSPCallbackParams& params) {
    // UserData is the object pointer given at registration, so the object must stay alive until
    // its registration is removed.
    auto& object = *static_cast<TDSECustomRecorder*>(params.UserData);
    auto& block = *static_cast<TSPAudioBlock*>(params.Argument);
    const TRoute& route = object.fRoute;
    if (object.fHandler && route.Take && (route.AllDevices || block.DeviceIndex == route.Device))
        object.fHandler(block);
}

// Stops here because the base destructor does not unregister.
TDSEAudioPlayer::~TDSEAudioPlayer() {
    TDSEAudioPlayer::Stop();
}

bool TDSEAudioPlayer::Start() {
    // A restart drops the old registration first, so the object never holds two and the new route
    // replaces the old one.
    if (Registered)
        Stop();
    return Register(true, {true, AllDevices, DeviceIndex});
}

bool TDSEAudioPlayer::Stop() {
    if (!Registered)
        return false;
    Unregister(true);
    return true;
}

TDSEAudioRecorder::~TDSEAudioRecorder() {
    TDSEAudioRecorder::Stop();
}

bool TDSEAudioRecorder::Start() {
    if (Registered)
        Stop();
    if (SourceIndex == kEngineInput) {
        Source = {};
        return Register(false, {true, AllDevices, DeviceIndex});
    }
    // An index outside the list falls back to the first source, and SourceIndex itself is
    // corrected. An empty list yields a default record.
    if (SourceIndex < 0 || SourceIndex >= static_cast<int32_t>(RecordSourceList.size()))
        SourceIndex = 0;
    Source =
        RecordSourceList.empty() ? TXRecordSource{} : RecordSourceList[static_cast<std::size_t>(SourceIndex)];
    // The source's channel is the owner's to apply; the route only picks the source's device.
    return Register(false, {Source.Kind == kRecordSourceAudioIn, false, Source.Key});
}

bool TDSEAudioRecorder::Stop() {
    if (!Registered)
        return false;
    Unregister(false);
    return true;
}
