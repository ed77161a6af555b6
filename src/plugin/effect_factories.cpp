/*
 * Keeps one process-wide list that ties a module's file name to the function that makes its
 * effect. A given name is first reduced to an upper-case key without its folder, and the list is
 * then searched from the front for that key. The public functions hold the one mutex for their
 * whole body. The helpers take no lock themselves, so a new caller must lock before using them.
 */
#include "plugin/effect_factories.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

namespace {

struct TEntry {
    std::string Name;
    std::string Key; // the file-name part in upper case
    TEffectFactory Factory;
};

std::mutex gMutex;
// Built on the first call, so code that registers during static initialisation in another source
// file still finds a constructed vector.
std::vector<TEntry>& Entries() {
    static std::vector<TEntry> entries;
    return entries;
}

std::string KeyOf(const std::string& ModuleFileName) {
    const std::size_t slash = ModuleFileName.find_last_of("/\\");
    std::string key = slash == std::string::npos ? ModuleFileName : ModuleFileName.substr(slash + 1);
    // The unsigned char parameter matters: std::toupper is undefined for negative values other
    // than EOF, which a plain char above 127 may be.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

std::vector<TEntry>::iterator Find(const std::string& Key) {
    return std::find_if(Entries().begin(), Entries().end(), [&](const TEntry& e) { return e.Key == Key; });
}

} // namespace

void RegisterEffectFactory(const std::string& ModuleFileName, TEffectFactory Factory) {
    std::lock_guard lock(gMutex);
    std::string key = KeyOf(ModuleFileName);
    auto found = Find(key);
    if (found != Entries().end()) {
        // A name that differs only in case or folder lands here: the entry keeps its place in the
        // list but takes the new spelling and factory.
        found->Name = ModuleFileName;
        found->Factory = Factory;
        return;
    }
    Entries().push_back({ModuleFileName, std::move(key), Factory});
}

void UnregisterEffectFactory(const std::string& ModuleFileName) {
    std::lock_guard lock(gMutex);
    auto found = Find(KeyOf(ModuleFileName));
    if (found != Entries().end()) {
        Entries().erase(found);
    }
}

TEffectFactory FindEffectFactory(const std::string& ModuleFileName) {
    std::lock_guard lock(gMutex);
    auto found = Find(KeyOf(ModuleFileName));
    return found != Entries().end() ? found->Factory : nullptr;
}

std::vector<std::string> RegisteredEffectModules() {
    std::lock_guard lock(gMutex);
    std::vector<std::string> names;
    for (const TEntry& entry : Entries()) {
        names.push_back(entry.Name);
    }
    return names;
}
