/*
 * Makes SoundEngineClient a second name for gProgramEngineClient, not a copy.
 */
#include "shell/engine_client.h"

TSoundEngineClient& SoundEngineClient = gProgramEngineClient;

TSoundEngineClient* ConnectedEngineClient() {
    // Tested on each call, so the answer follows connecting and disconnecting.
    return SoundEngineClient.Engine != nullptr ? &SoundEngineClient : nullptr;
}
