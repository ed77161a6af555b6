#pragma once

#include "vsthost/vst_interface.h"

#include <atomic>
#include <cstdint>

// A plug-in may change its channel counts from a thread of its own (announcing it through
// audioMasterIOChanged) while the host runs a block or sizes its buffers. Host and plug-in alike
// read and write the counts through these relaxed atomic accesses, so every read takes a whole
// value; whether it fits is checked where it is used, before a block runs.

static_assert(alignof(std::int32_t) >= std::atomic_ref<std::int32_t>::required_alignment);

// std::atomic_ref needs a modifiable object; a load writes nothing, and the counts live in the
// plug-in's own record, which is never a const object.
inline std::int32_t LoadChannelCount(const std::int32_t& Count) {
    return std::atomic_ref(const_cast<std::int32_t&>(Count)).load(std::memory_order_relaxed);
}

inline void StoreChannelCount(std::int32_t& Count, std::int32_t Value) {
    std::atomic_ref(Count).store(Value, std::memory_order_relaxed);
}

inline std::int32_t InputCountOf(const AEffect& Effect) {
    return LoadChannelCount(Effect.numInputs);
}

inline std::int32_t OutputCountOf(const AEffect& Effect) {
    return LoadChannelCount(Effect.numOutputs);
}
