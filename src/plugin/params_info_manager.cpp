/*
 * Keeps one shared, reference-counted descriptor array per key in a plain list searched from the
 * front. Acquire finds or makes the entry and Release counts it down, both through IndexOf, so the
 * key is cut to its limit the same way everywhere.
 */
#include "plugin/params_info_manager.h"

#include <algorithm>

std::unique_ptr<TParamsInfoManager> gParamsInfoManager;

namespace {

// Keys are stored cut to their limit; a longer key given again must find the entry it made.
std::string StoredKey(const std::string& key) {
    return key.size() > TParamsInfoManager::kKeyMax ? key.substr(0, TParamsInfoManager::kKeyMax) : key;
}

} // namespace

std::shared_ptr<TParamDescriptors> TParamsInfoManager::Acquire(const std::string& Key, int32_t Count,
                                                               bool AddRef) {
    // A negative count becomes 0 here; cast directly it would turn into a huge size.
    const auto size = static_cast<std::size_t>(std::max(Count, 0));
    const int32_t index = IndexOf(Key);
    if (index < 0) {
        auto entry = std::make_unique<Entry>();
        entry->Key = StoredKey(Key);
        // A new entry starts with one reference whatever AddRef says.
        entry->RefCount = 1;
        entry->Descriptors = std::make_shared<TParamDescriptors>(size);
        Entries.push_back(std::move(entry));
        return Entries.back()->Descriptors;
    }
    Entry& entry = *Entries[static_cast<std::size_t>(index)];
    if (entry.Descriptors->size() != size) {
        // Resizes the shared array itself, so everyone holding it sees the new count.
        entry.Descriptors->resize(size);
    }
    if (AddRef) {
        ++entry.RefCount;
    }
    return entry.Descriptors;
}

void TParamsInfoManager::Release(const std::string& Key) {
    const int32_t index = IndexOf(Key);
    if (index < 0) {
        return;
    }
    if (--Entries[static_cast<std::size_t>(index)]->RefCount < 1) {
        // Later entries move down by one, so an index obtained before this no longer fits.
        Entries.erase(Entries.begin() + index);
    }
}

int32_t TParamsInfoManager::IndexOf(const std::string& Key) const {
    const std::string key = StoredKey(Key);
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        if (Entries[i]->Key == key) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void TParamsInfoManager::Clear() {
    while (!Entries.empty()) {
        // Takes one reference per round, so an entry with three needs three rounds. The key passed
        // lives in the entry itself, which works because Release looks it up before erasing.
        Release(Entries.front()->Key);
    }
}

void CreateParamsInfoManager() {
    if (!gParamsInfoManager) {
        gParamsInfoManager = std::make_unique<TParamsInfoManager>();
    }
}

void FreeParamsInfoManager() {
    gParamsInfoManager.reset();
}
