#include "engine/engine_clients.h"

#include "platform/random.h"

#include <algorithm>

void TSoundEngineClientList::Add(TSoundEngineClient* client, TSoundEngineBroadcast callback) {
    fEntries.push_back({client, std::move(callback)});
}

void TSoundEngineClientList::Remove(const TSoundEngineClient* client) {
    const auto found = std::find_if(fEntries.begin(), fEntries.end(), [client](const Entry& e) {
        return e.Client->ClientId == client->ClientId;
    });
    if (found != fEntries.end())
        fEntries.erase(found);
}

int32_t TSoundEngineClientList::NewClientId() const {
    RandomInt(100000);
    for (;;) {
        const int32_t id = RandomInt(100000) + 1;
        if (std::none_of(fEntries.begin(), fEntries.end(),
                         [id](const Entry& e) { return e.Client->ClientId == id; }))
            return id;
    }
}

void TSoundEngineClientList::Broadcast(const TSoundEngineRequest& notification) const {
    // A callback may connect or disconnect a client: the walk goes over the list as it was.
    const std::vector<Entry> entries = fEntries;
    for (const Entry& entry : entries) {
        TSoundEngineRequest request = notification;
        request.Client = entry.Client;
        request.UserData = nullptr;
        try {
            if (entry.Callback)
                entry.Callback(request);
        } catch (...) {
            // One failing client must not keep the others from hearing of the change.
        }
    }
}
