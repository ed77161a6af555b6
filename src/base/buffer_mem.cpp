/*
 * Allocates and frees zeroed work blocks, setting and clearing Raw and Data together.
 */
#include "base/buffer_mem.h"

#include <cstdint>
#include <cstdlib>
#include <new>

void* GetBufferMem(void*& Raw, void*& Data, std::int64_t Size) {
    constexpr std::int64_t kSlack = 32;
    // Tested before the addition, because Size + 32 could overflow near INT64_MAX.
    if (Size < 0 || Size > INT64_MAX - kSlack)
        throw std::bad_alloc();
    void* block = std::calloc(static_cast<std::size_t>(Size + kSlack), 1);
    if (!block)
        throw std::bad_alloc();
    Raw = block;
    Data = block;
    return Data;
}

void FreeBufferMem(void*& Raw, void*& Data) {
    Data = nullptr;
    if (Raw) {
        std::free(Raw);
        Raw = nullptr;
    }
}
