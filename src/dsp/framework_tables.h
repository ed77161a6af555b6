#pragma once

#include <cstdint>
#include <string>

// Small tables and texts of the plug-in framework, set up once at start-up and freed at exit.

// Nine pairs of work blocks in each of two rows, as GetBufferMem hands them out.
struct TBufferPair {
    void* Raw = nullptr;
    void* Data = nullptr;
};
inline constexpr int kBufferPairRows = 2;
inline constexpr int kBufferPairColumns = 9;
extern TBufferPair BufferPairTable[kBufferPairRows][kBufferPairColumns];

// One voice of the voice table: a count and a level.
struct TVoiceEntry {
    int32_t Count;
    float Level;
};
inline constexpr int32_t kVoiceCount = 30000;
extern TVoiceEntry* VoiceTable;

// The acknowledgement the universal multi-effect appends to its description; set when the
// program loads.
extern std::string CreditsText;

// Start-up steps and their exit steps.
void ClearBufferPairTable();
void FreeBufferPairTable();
// Every voice at count 0 and level 4.0.
void InitVoiceTable();
void FreeVoiceTable();
void DoneCreditsText();

// The value unchanged: a node of the signal-processor graph that only forwards.
inline int32_t PassThrough(int32_t value) {
    return value;
}
