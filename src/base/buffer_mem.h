#pragma once

#include <cstdint>

// Zero-filled work blocks for audio and DSP buffers. A block holds Size + 32 bytes, so code that
// reads a few values past the end of a buffer stays inside it. Raw is what must be freed; Data is
// what the caller works on (both point at the start of the block).

// Allocates the block, sets Raw and Data to it and returns Data; throws std::bad_alloc when the
// memory is not there (or Size is negative).
void* GetBufferMem(void*& Raw, void*& Data, std::int64_t Size);

// Data := nullptr; frees the block when Raw is set and sets Raw := nullptr. Harmless twice.
void FreeBufferMem(void*& Raw, void*& Data);

template <class T> T* GetBufferMem(void*& Raw, T*& Data, std::int64_t Size) {
    void* data = nullptr;
    Data = static_cast<T*>(GetBufferMem(Raw, data, Size));
    return Data;
}

template <class T> void FreeBufferMem(void*& Raw, T*& Data) {
    void* data = Data;
    FreeBufferMem(Raw, data);
    Data = nullptr;
}
