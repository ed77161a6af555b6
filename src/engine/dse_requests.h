#pragma once

#include "engine/engine_types.h"

#include <cstdint>

// The client side of the engine protocol: each function sends one request through the client
// record's request entry. Window thread.
int32_t DSEShowSetup(TSoundEngineClient* client);
int32_t DSEGetOutputLatency(TSoundEngineClient* client);
int32_t DSEGetInputLatency(TSoundEngineClient* client);
int32_t DSEAddAudioSource(TSoundEngineClient* client, TSPCallback callback, void* userData);
// Returns when no call of the source is running any more.
int32_t DSERemoveAudioSource(TSoundEngineClient* client, int32_t id);
int32_t DSEAddAudioDestination(TSoundEngineClient* client, TSPCallback callback, void* userData);
// Returns when no call of the destination is running any more.
int32_t DSERemoveAudioDestination(TSoundEngineClient* client, int32_t id);
bool DSESetOutputLatency(TSoundEngineClient* client, int32_t ms);
bool DSESetOutputSampleRate(TSoundEngineClient* client, int32_t rate);
int32_t DSEGetDriverType(TSoundEngineClient* client);
bool DSESetDriverType(TSoundEngineClient* client, int32_t type);
bool DSESetInputLatency(TSoundEngineClient* client, int32_t ms);
bool DSESetInputSampleRate(TSoundEngineClient* client, int32_t rate);
