/*
 * Keeps a process-wide list of seam entries, filled through RegisterSeam. ServiceSeams collects
 * each entry's state; a snapshot calls each entry's Save when built and runs the returned
 * functions when destroyed.
 */
#include "platform/service_slot.h"

namespace {

using service_slot_detail::TSeamEntry;

struct TSeamRegistry {
    std::mutex Mutex;
    std::vector<TSeamEntry> Entries;
};

// Made on first use: slots register from static initialisers, in no set order.
TSeamRegistry& Registry() {
    static TSeamRegistry registry;
    return registry;
}

std::vector<TSeamEntry> Entries() {
    TSeamRegistry& registry = Registry();
    std::lock_guard lock(registry.Mutex);
    // Returns a copy, so State and Save run without the mutex held.
    return registry.Entries;
}

} // namespace

bool service_slot_detail::RegisterSeam(TSeamEntry entry) {
    TSeamRegistry& registry = Registry();
    std::lock_guard lock(registry.Mutex);
    registry.Entries.push_back(std::move(entry));
    return true;
}

std::vector<TSeamState> ServiceSeams() {
    std::vector<TSeamState> seams;
    for (const TSeamEntry& entry : Entries())
        seams.push_back(entry.State());
    return seams;
}

TServiceSeamsSnapshot::TServiceSeamsSnapshot() {
    for (const TSeamEntry& entry : Entries())
        restores_.push_back(entry.Save());
}

TServiceSeamsSnapshot::~TServiceSeamsSnapshot() {
    // Covers only the entries registered when the snapshot was built, in their order of
    // registration.
    for (const auto& restore : restores_)
        restore();
}
