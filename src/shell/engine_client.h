#pragma once

#include "engine/engine_types.h"

// The program's connection record with the sound engine. Start-up connects it and shut-down
// disconnects it; it is empty (no engine) while the program is not connected.
extern TSoundEngineClient SoundEngineClient;

// The record while the program is connected to the engine, else nil.
TSoundEngineClient* ConnectedEngineClient();
