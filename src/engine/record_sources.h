#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An input a recording can be taken from.
struct TXRecordSource {
    int32_t Key = 0;     // the engine input device's index in the published input information
    std::string Name;    // at most kRecordSourceNameLength bytes
    uint8_t Channel = 0; // 0 stereo, 1 left, 2 right
    uint8_t Kind = 0;    // 1: engine audio input
};

inline constexpr std::size_t kRecordSourceNameLength = 48;
inline constexpr uint8_t kRecordSourceAudioIn = 1;

using TXRecordSources = std::vector<TXRecordSource>;

// The program's record sources, rebuilt on demand, and the flag the engine sets whenever its
// devices, timer settings or rates change. Window thread only.
extern TXRecordSources RecordSourceList;
extern bool RecordSourcesChanged;

using TRecordSourceHandler = void (*)(TXRecordSources& list, void* userData);

void AddRecordSourceHandler(TRecordSourceHandler handler, void* userData);
void ClearRecordSourceHandlers();
// Clears the changed flag, empties the list and lets every handler add its sources, in order.
void RebuildRecordSources();
void NotifyRecordSourceHandlers();

// The handler of the engine's audio inputs: per published input device, "AUDIO IN: " + its name +
// " - Stereo", " - Left" and " - Right". A long device name is shortened so that the whole name
// keeps its suffix within the length limit.
void AddAudioInRecordSources(TXRecordSources& list, void* userData);
