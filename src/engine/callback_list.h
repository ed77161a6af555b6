#pragma once

#include "engine/engine_types.h"
#include "platform/random.h"

#include <cstdint>
#include <mutex>
#include <vector>

// One registered callback.
struct TSPCallbackdata {
    int32_t Id = 0;
    TSPCallback Callback = nullptr;
    void* UserData = nullptr;
    int32_t DisableCount = 0; // 0 = enabled; only the sources mixer reads it
    int32_t ClientId = 0;
};

// A list of registered callbacks that the engine calls with one argument. Registrations change on
// the window thread while an audio thread calls the list: every change and every walk hold the
// list's lock, so a walk never sees a half-changed list and Unregister returns only when no call
// of the removed entry is still running (its owner may free it at once). A callback must not make
// engine requests itself; it runs with the lock held.
class TSPCallbackList {
public:
    TSPCallbackList() = default;
    virtual ~TSPCallbackList() = default;
    TSPCallbackList(const TSPCallbackList&) = delete;
    TSPCallbackList& operator=(const TSPCallbackList&) = delete;

    // The id of an entry with the same callback and user data if there is one (the client is not
    // compared); otherwise the id of a new entry, in 10..65009 and unique within the list.
    int32_t Register(int32_t clientId, TSPCallback callback, void* userData);
    // 0 when an entry had the id (the first such is removed, the order of the rest kept), else 1.
    int32_t Unregister(int32_t id);
    void DisableClient(int32_t clientId);
    void Clear();
    int32_t Count() const;
    // A copy of the entries, for the window thread.
    std::vector<TSPCallbackdata> Entries() const;

    // The driver's or timer's thread: calls the entries with the argument.
    void CallAll(void* argument);

protected:
    // Runs under the list's lock with the entries as they stand.
    virtual void CallEntries(void* argument);

    mutable std::mutex fLock;
    std::vector<TSPCallbackdata> fEntries; // guarded by fLock

private:
    int32_t NewCallbackIdLocked();
    RandomGenerator fIds;
};

// The engine's timer callbacks, called with the timer's tick values.
class TSPTimerCallbacks : public TSPCallbackList {};

class TSPMidiCallbacks : public TSPCallbackList {};
class TSPMidiDestinations : public TSPMidiCallbacks {};
