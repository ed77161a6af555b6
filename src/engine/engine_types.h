#pragma once

#include "audiofile/wave_format.h"

#include <cstdint>
#include <string>
#include <vector>

// The records that pass between the engine, its clients, its drivers and its registered callbacks.

class TSPSoundEngine;
struct TSoundEngineRequest;

// Request and notification codes. Notifications (1526, 1538, 1539, 1540, 1545) go from the engine
// to its clients only.
enum TSoundEngineCode : int32_t {
    kShowSetup = 1525,
    kTimerSettingsChanged = 1526,
    kGetOutputLatency = 1528,
    kAddTimerCallback = 1529,
    kRemoveTimerCallback = 1530,
    kGetInputLatency = 1531,
    kAddAudioSource = 1532,
    kRemoveAudioSource = 1533,
    kDisableClientSources = 1534,
    kEnableClientSources = 1535,
    kSuspendEngine = 1536,
    kResumeEngine = 1537,
    kDevicesChanged = 1538,
    kEngineSuspended = 1539,
    kEngineResumed = 1540,
    kAddAudioDestination = 1541,
    kRemoveAudioDestination = 1542,
    kIsInputOff = 1543,
    kRatesChanged = 1545,
    kAddMidiDestination = 1546,
    kRemoveMidiDestination = 1547,
    kSetOutputLatency = 1566,
    kSetOutputSampleRate = 1567,
    kGetDriverType = 1568,
    kSetDriverType = 1569,
    kSetInputLatency = 1570,
    kSetInputSampleRate = 1571,
};

// One active device as clients see it.
struct TSPDeviceInfoEntry {
    std::string Name; // at most 255 bytes
    int32_t DriverVersion = 0;
    int32_t InfoValue = 0;
};

// The active input or output devices of the driver, as published to clients.
struct TSPDeviceInfo {
    std::vector<TSPDeviceInfoEntry> Entries;
    const WAVEFORMATEX* Format = nullptr; // nil where the device list has none
    int32_t BufferCount = 0;
    int32_t BufferLength = 0;
    int32_t LatencyBuffers = 1;
    int32_t Count() const { return static_cast<int32_t>(Entries.size()); }
};

// The engine's pair {input, output} that every client record points at.
struct TSPDeviceInfoPair {
    TSPDeviceInfo* Input = nullptr;
    TSPDeviceInfo* Output = nullptr;
};

using TSoundEngineRequestEntry = int32_t (*)(TSoundEngineRequest* request);
using TSoundEngineIdleEntry = int32_t (*)(void* data);

// A client's connection record. The client owns it and must keep it until it disconnects: the
// engine's client list holds it by pointer.
struct TSoundEngineClient {
    int32_t ClientId = 0; // 1..100000, unique among connected clients
    TSPSoundEngine* Engine = nullptr;
    TSPDeviceInfoPair* DeviceInfo = nullptr;
    TSoundEngineRequestEntry RequestEntry = nullptr;
    TSoundEngineIdleEntry IdleEntry = nullptr;
};

// One numbered request from a client, or one notification from the engine (Client nil when the
// engine itself made it). Argument is a callback, a registration id, milliseconds, a sample rate
// or a driver type, by code.
struct TSoundEngineRequest {
    TSoundEngineClient* Client = nullptr;
    int32_t Code = 0;
    std::intptr_t Argument = 0;
    int32_t Integer1 = 0;
    int32_t Integer2 = 0;
    void* UserData = nullptr;
};

// A request with the user data 0; callers that register a callback set it afterwards.
TSoundEngineRequest MakeEngineRequest(TSoundEngineClient* client, int32_t code, std::intptr_t argument,
                                      int32_t integer1, int32_t integer2);

// The audio argument: an output request from a driver, the block handed to one source, or an
// input block handed to the destinations.
struct TSPAudioBlock {
    void* Data = nullptr; // output: interleaved stereo floats; input: device samples
    int32_t Count = 0;    // values per block
    int32_t Size = 0;     // output request: block count; source block: capacity in bytes; input: bytes
    const WAVEFORMATEX* Format = nullptr;
    // The device's index in the published input or output device information. Output requests
    // carry it too, so that the mixer can serve several output devices from one mix per period.
    int32_t DeviceIndex = 0;
};

// What every registered callback receives: its user data and the list's current argument (an
// audio block, or the timer's tick values).
struct TSPCallbackParams {
    void* UserData = nullptr;
    void* Argument = nullptr;
};

using TSPCallback = void (*)(const TSPCallbackParams& params);
