#include "shell/engine_client.h"

TSoundEngineClient SoundEngineClient;

TSoundEngineClient* ConnectedEngineClient() {
    return SoundEngineClient.Engine != nullptr ? &SoundEngineClient : nullptr;
}
