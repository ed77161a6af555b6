/*
 * Holds the framework's shared tables and pairs each set-up step with the step that releases it.
 * VoiceTable only borrows its memory from gVoiceMemory, so the two must change together.
 */
#include "dsp/framework_tables.h"

#include "base/buffer_mem.h"

#include <memory>

TBufferPair BufferPairTable[kBufferPairRows][kBufferPairColumns];
TVoiceEntry* VoiceTable = nullptr;
std::string CreditsText =
    "The chorus, reverb, distortion and phaser sections follow the effects of ZynAddSubFX. Various "
    "filters and waves and the FFT code follow published DSP code, and various samples come from an "
    "outside author.";

namespace {

std::unique_ptr<TVoiceEntry[]> gVoiceMemory;

} // namespace

void ClearBufferPairTable() {
    for (auto& row : BufferPairTable)
        for (TBufferPair& pair : row)
            pair = TBufferPair{};
}

void FreeBufferPairTable() {
    for (auto& row : BufferPairTable)
        for (TBufferPair& pair : row)
            if (pair.Raw)
                FreeBufferMem(pair.Raw, pair.Data);
    // Leaves null pointers behind, so a second call frees nothing twice.
    ClearBufferPairTable();
}

void InitVoiceTable() {
    gVoiceMemory = std::make_unique<TVoiceEntry[]>(kVoiceCount);
    for (int32_t i = 0; i < kVoiceCount; ++i)
        gVoiceMemory[i] = TVoiceEntry{0, 4.0f};
    // A repeated call has already freed the earlier block by now, so pointers taken from the old
    // table are no longer valid.
    VoiceTable = gVoiceMemory.get();
}

void FreeVoiceTable() {
    VoiceTable = nullptr;
    gVoiceMemory.reset();
}

void DoneCreditsText() {
    CreditsText.clear();
}
