#pragma once

#include "engine/program_client.h"

// The program's connection record with the sound engine, the one its documents play and record
// on. Start-up connects it and shut-down disconnects it; it is empty (no engine) while the program
// is not connected.
extern TSoundEngineClient& SoundEngineClient;

// The record while the program is connected to the engine, else nil.
TSoundEngineClient* ConnectedEngineClient();
