#pragma once

#include "plugin/param_descriptor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The descriptor arrays of the plug-ins, one per plug-in key with a count of the plug-ins that
// use it, so that every instance of one effect shares the array the first instance filled.
// Window thread only.
//
// An array is handed out as a shared pointer: a plug-in that still holds one when its entry goes
// (the cache is freed at shut-down, or the entry was resized) never reads freed memory.
class TParamsInfoManager {
public:
    static constexpr std::size_t kKeyMax = 128;

    struct Entry {
        std::string Key; // at most kKeyMax characters
        int32_t RefCount = 0;
        std::shared_ptr<TParamDescriptors> Descriptors;
    };

    TParamsInfoManager() = default;
    ~TParamsInfoManager() { Clear(); }
    TParamsInfoManager(const TParamsInfoManager&) = delete;
    TParamsInfoManager& operator=(const TParamsInfoManager&) = delete;

    // The array of Key with Count descriptors: a new entry (one reference) when Key is unknown;
    // else the entry's array, resized to Count keeping the first descriptors, and one reference
    // more when AddRef. New descriptors hold the defaults of ParamDescriptor.
    std::shared_ptr<TParamDescriptors> Acquire(const std::string& Key, int32_t Count, bool AddRef);
    // Gives one reference back; the entry goes with its last one. An unknown key is ignored.
    void Release(const std::string& Key);
    // The index of Key's entry (keys compare exactly, case-sensitive), or -1.
    int32_t IndexOf(const std::string& Key) const;
    int32_t EntryCount() const { return static_cast<int32_t>(Entries.size()); }
    const Entry& EntryAt(int32_t Index) const { return *Entries[static_cast<std::size_t>(Index)]; }
    // Releases the first entry until none is left.
    void Clear();

private:
    std::vector<std::unique_ptr<Entry>> Entries; // in order of creation
};

// The one cache of the program, from CreateParamsInfoManager (a start-up step) to
// FreeParamsInfoManager (at the end); null outside.
extern std::unique_ptr<TParamsInfoManager> gParamsInfoManager;

// Makes the cache when there is none.
void CreateParamsInfoManager();
void FreeParamsInfoManager();
