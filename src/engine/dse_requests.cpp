/*
 * Wraps each engine operation in a typed function that packs its arguments into one request and
 * calls the client's RequestEntry. Queries and registrations return the engine's number as it is,
 * while setters reduce it to success or failure. Without a client or an entry nothing is sent and
 * the answer is kNoEngine.
 */
#include "engine/dse_requests.h"

namespace {

// The answer without an engine: no registration id, no success.
constexpr int32_t kNoEngine = -1;

int32_t Send(TSoundEngineClient* client, int32_t code, std::intptr_t argument = 0, void* userData = nullptr) {
    // The request lives on the stack, so the pointer passed to the entry is valid only during the
    // call.
    TSoundEngineRequest request = MakeEngineRequest(client, code, argument, 0, 0);
    request.UserData = userData;
    return client && client->RequestEntry ? client->RequestEntry(&request) : kNoEngine;
}

// The request carries one integer-sized argument, so a callback travels as its address in integer
// form.
std::intptr_t AsArgument(TSPCallback callback) {
    return reinterpret_cast<std::intptr_t>(callback);
}

} // namespace

int32_t DSEShowSetup(TSoundEngineClient* client) {
    return Send(client, kShowSetup);
}

// A result of -1 can mean that there is no engine, so check the sign before using it as a latency.
int32_t DSEGetOutputLatency(TSoundEngineClient* client) {
    return Send(client, kGetOutputLatency);
}

int32_t DSEGetInputLatency(TSoundEngineClient* client) {
    return Send(client, kGetInputLatency);
}

// The user data goes along with the callback; keep the returned id, which the removal needs.
int32_t DSEAddAudioSource(TSoundEngineClient* client, TSPCallback callback, void* userData) {
    return Send(client, kAddAudioSource, AsArgument(callback), userData);
}

int32_t DSERemoveAudioSource(TSoundEngineClient* client, int32_t id) {
    return Send(client, kRemoveAudioSource, id);
}

int32_t DSEAddAudioDestination(TSoundEngineClient* client, TSPCallback callback, void* userData) {
    return Send(client, kAddAudioDestination, AsArgument(callback), userData);
}

int32_t DSERemoveAudioDestination(TSoundEngineClient* client, int32_t id) {
    return Send(client, kRemoveAudioDestination, id);
}

// Zero is the engine's success code, so kNoEngine also comes out as false.
bool DSESetOutputLatency(TSoundEngineClient* client, int32_t ms) {
    return Send(client, kSetOutputLatency, ms) == 0;
}

bool DSESetOutputSampleRate(TSoundEngineClient* client, int32_t rate) {
    return Send(client, kSetOutputSampleRate, rate) == 0;
}

int32_t DSEGetDriverType(TSoundEngineClient* client) {
    return Send(client, kGetDriverType);
}

bool DSESetDriverType(TSoundEngineClient* client, int32_t type) {
    return Send(client, kSetDriverType, type) == 0;
}

bool DSESetInputLatency(TSoundEngineClient* client, int32_t ms) {
    return Send(client, kSetInputLatency, ms) == 0;
}

bool DSESetInputSampleRate(TSoundEngineClient* client, int32_t rate) {
    return Send(client, kSetInputSampleRate, rate) == 0;
}
