/*
 * Defines the shared client record in static storage, with every pointer null.
 */
#include "engine/program_client.h"

TSoundEngineClient gProgramEngineClient;
