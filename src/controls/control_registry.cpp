/*
 * Keeps track of live quick controls by address. Registering creates the registry if needed,
 * hashes the address to a bucket and stores the pointer there; unregistering blanks the slot. One
 * lock covers creation, and the registry's own lock covers the buckets.
 */
#include "controls/control_registry.h"

#include <cstdint>
#include <cstdio>
#include <exception>

#include "controls/quick_defaults.h"

namespace {

TQGlobalControls* gRegistry = nullptr;

// Frees the registry at shut-down; controls that die later find no registry and do nothing.
struct RegistryOwner {
    ~RegistryOwner() {
        delete gRegistry;
        gRegistry = nullptr;
    }
} gRegistryOwner;

std::mutex gCreateLock;

} // namespace

int TQGlobalControls::BucketOf(const void* control) {
    // Only the low 32 bits of the address count: 0x100001000 is reduced to 4096, and 4096 mod 303
    // gives bucket 157.
    return static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(control)) %
                            kBucketCount);
}

void TQGlobalControls::Get(const void* control) {
    std::lock_guard guard(lock_);
    auto& bucket = buckets_[static_cast<std::size_t>(BucketOf(control))];
    if (!bucket)
        bucket = std::make_unique<TQGList>();
    void* item = const_cast<void*>(control);
    if (bucket->HasHoles)
        for (std::int32_t i = 0; i < bucket->Count(); ++i)
            if (bucket->List()[i] == nullptr) {
                // HasHoles stays set after a reuse because other empty slots may remain.
                bucket->List()[i] = item;
                return;
            }
    try {
        bucket->Add(item);
        // Reaching this point means that the scan found no empty slot, or that none was expected,
        // so later registrations can skip the scan until the next Remove.
        bucket->HasHoles = false;
    } catch (const std::exception&) {
        std::fprintf(stderr, "EXCEPTION 2 in  TQGlobalControls.Get()\n");
    }
}

void TQGlobalControls::Remove(const void* control) {
    std::lock_guard guard(lock_);
    auto& bucket = buckets_[static_cast<std::size_t>(BucketOf(control))];
    if (!bucket)
        return;
    const std::int32_t index = bucket->IndexOf(control);
    if (index < 0)
        return;
    // Blanking the slot instead of deleting it leaves the other entries at their indexes.
    bucket->List()[index] = nullptr;
    bucket->HasHoles = true;
}

void RegisterQuickControl(const void* control) {
    QuickControlsData();
    {
        std::lock_guard guard(gCreateLock);
        if (!gRegistry)
            gRegistry = new TQGlobalControls;
    }
    gRegistry->Get(control);
}

void UnregisterQuickControl(const void* control) {
    if (gRegistry)
        gRegistry->Remove(control);
}

TQGlobalControls* QuickControlsRegistry() {
    return gRegistry;
}
