#pragma once

#include "engine/engine_types.h"

// The program's own client record of the engine. The start-up window connects it; each document
// creates its recorder on it. Until it is connected every request on it fails.
extern TSoundEngineClient gProgramEngineClient;
