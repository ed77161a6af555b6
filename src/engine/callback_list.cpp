/*
 * Keeps the registered callbacks in registration order and calls them one after another with a
 * shared argument. The public methods take fLock and then work on fEntries; CallAll holds it
 * across the whole walk and leaves the walk itself to the virtual CallEntries, which a derived
 * list can replace.
 */
#include "engine/callback_list.h"

#include <algorithm>
#include <chrono>

// Registering a known pair again changes neither its client nor its disable count, and a single
// Unregister removes it for both callers.
int32_t TSPCallbackList::Register(int32_t clientId, TSPCallback callback, void* userData) {
    std::lock_guard lock(fLock);
    for (const TSPCallbackdata& entry : fEntries)
        if (entry.Callback == callback && entry.UserData == userData)
            return entry.Id;
    const int32_t id = NewCallbackIdLocked();
    fEntries.push_back({id, callback, userData, 0, clientId});
    return id;
}

// The caller must hold fLock, since the mutex is not recursive and fEntries is searched here.
int32_t TSPCallbackList::NewCallbackIdLocked() {
    // The list's own generator: reseeding the program's shared one would disturb its other users.
    fIds.Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Draws until an id is unused, so the loop needs at least one of the 65000 possible ids to be
    // free.
    for (;;) {
        const int32_t id = fIds.NextInt(65000) + 10;
        if (std::none_of(fEntries.begin(), fEntries.end(),
                         [id](const TSPCallbackdata& e) { return e.Id == id; }))
            return id;
    }
}

int32_t TSPCallbackList::Unregister(int32_t id) {
    std::lock_guard lock(fLock);
    const auto found =
        std::find_if(fEntries.begin(), fEntries.end(), [id](const TSPCallbackdata& e) { return e.Id == id; });
    if (found == fEntries.end())
        return 1;
    fEntries.erase(found);
    return 0;
}

void TSPCallbackList::DisableClient(int32_t clientId) {
    std::lock_guard lock(fLock);
    for (TSPCallbackdata& entry : fEntries)
        if (entry.ClientId == clientId)
            ++entry.DisableCount;
}

void TSPCallbackList::Clear() {
    std::lock_guard lock(fLock);
    fEntries.clear();
}

int32_t TSPCallbackList::Count() const {
    std::lock_guard lock(fLock);
    return static_cast<int32_t>(fEntries.size());
}

std::vector<TSPCallbackdata> TSPCallbackList::Entries() const {
    std::lock_guard lock(fLock);
    return fEntries;
}

void TSPCallbackList::CallAll(void* argument) {
    std::lock_guard lock(fLock);
    CallEntries(argument);
}

void TSPCallbackList::CallEntries(void* argument) {
    for (const TSPCallbackdata& entry : fEntries)
        entry.Callback({entry.UserData, argument});
}
