#include "base/message_boxes.h"
#include "engine/sound_engine.h"

#include <memory>

bool gAnotherInstanceRunning = false;

namespace {

// Created by the first reference and freed by the last; window thread only.
std::unique_ptr<TSPSoundEngine> gEngine;
int32_t gEngineReferences = 0;

// A crash flag left set by the previous run of this program offers the setup dialog; then the
// flag is set for this run, until the driver is freed in order.
void CheckCrashFlag(TSPSoundEngine& engine) {
    if (ReadCrashFlag() && engine.Settings().ShowSetupAfterCrash &&
        AskYesNo("The program appears to have stalled or crashed during the previous session. If you suspect "
                 "it's an audio or midi devices problem, please adjust the settings.\n\n"
                 "Click Yes to configure the sound system."))
        engine.ShowSetupDialog();
    WriteCrashFlag(true);
}

} // namespace

TSPSoundEngine* SoundEngine() {
    return gEngine.get();
}

int32_t SoundEngineReferenceCount() {
    return gEngineReferences;
}

bool SoundEngineAddRef() {
    if (!gEngine && gEngineReferences == 0) {
        gEngine = std::make_unique<TSPSoundEngine>();
        gEngine->Open();
        if (!gEngine->DevicesUnchanged()) {
            ShowInfo(
                "System sound devices have changed or software was recently installed. Please select audio "
                "and midi devices.\n\n"
                "If you just installed the software and DirectX is installed on your machine, then the "
                "default "
                "Directsound devices have already been chosen, and you will only have to select some MIDI "
                "output device if needed.");
            gEngine->ShowSetupDialog();
        } else if (!gAnotherInstanceRunning) {
            CheckCrashFlag(*gEngine);
        }
    }
    ++gEngineReferences;
    return true;
}

bool SoundEngineRelease() {
    if (gEngineReferences <= 0)
        return false;
    const int32_t before = gEngineReferences--;
    if (before != 1)
        return false;
    gEngine.reset();
    return true;
}

int32_t SoundEngineConnect(TSoundEngineClient* client, TSoundEngineBroadcast callback) {
    SoundEngineAddRef();
    gEngine->AddClient(client, std::move(callback));
    return 0;
}

int32_t SoundEngineDisconnect(TSoundEngineClient* client) {
    if (gEngine)
        gEngine->RemoveClient(client);
    SoundEngineRelease();
    return 0;
}

int32_t DSEConnect(TSoundEngineClient* client, TSoundEngineBroadcast callback) {
    return SoundEngineConnect(client, std::move(callback));
}

int32_t DSEDisconnect(TSoundEngineClient* client) {
    return SoundEngineDisconnect(client);
}

int32_t SoundEngineRequestEntry(TSoundEngineRequest* request) {
    // Without an engine a request gets no registration id and no success.
    return gEngine && request ? gEngine->HandleRequest(*request) : -1;
}

int32_t SoundEngineIdleEntry(void*) {
    return 0;
}
