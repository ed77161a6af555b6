#pragma once

#include "engine/engine_types.h"

#include <functional>
#include <vector>

// A client's broadcast callback: it receives every notification, made out to its own record.
using TSoundEngineBroadcast = std::function<void(const TSoundEngineRequest& notification)>;

// The engine's connected clients, in connection order.
class TSoundEngineClientList {
public:
    void Add(TSoundEngineClient* client, TSoundEngineBroadcast callback);
    // Removes the first entry whose record holds the same client id.
    void Remove(const TSoundEngineClient* client);
    // A number from 1 to 100000 that no connected client has.
    int32_t NewClientId() const;
    // Calls every client in order with the notification's code, argument and integers; a callback
    // that throws is skipped.
    void Broadcast(const TSoundEngineRequest& notification) const;
    int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }

private:
    struct Entry {
        TSoundEngineClient* Client;
        TSoundEngineBroadcast Callback;
    };
    std::vector<Entry> fEntries;
};
