/*
 * Owns one dlopen handle and the names and messages that explain a failed load. Load drops the old
 * library, asks the process-wide hook, opens the file and then looks up the required symbols. The
 * destructor and move assignment release the handle through Unload too.
 */
#include "platform/loaded_library.h"

#include "platform/fp_environment.h"

#include <dlfcn.h>
#include <mutex>
#include <utility>

namespace {

std::mutex gHookMutex;
LoadedLibrary::LoadHook gLoadHook;

bool LoadAllowed(const std::string& fileName) {
    // The hook runs with the mutex held, so it must not call Load or SetLoadHook itself.
    std::lock_guard lock(gHookMutex);
    return !gLoadHook || gLoadHook(fileName);
}

} // namespace

LoadedLibrary::LoadHook LoadedLibrary::SetLoadHook(LoadHook hook) {
    std::lock_guard lock(gHookMutex);
    return std::exchange(gLoadHook, std::move(hook));
}

LoadedLibrary::~LoadedLibrary() {
    Unload();
}

// The source is left with a null handle, so its destructor closes nothing.
LoadedLibrary::LoadedLibrary(LoadedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), fileName_(std::move(other.fileName_)),
      missingName_(std::move(other.missingName_)), error_(std::move(other.error_)) {}

LoadedLibrary& LoadedLibrary::operator=(LoadedLibrary&& other) noexcept {
    if (this != &other) {
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
        fileName_ = std::move(other.fileName_);
        missingName_ = std::move(other.missingName_);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool LoadedLibrary::Load(const std::string& fileName, const std::vector<std::string>& requiredSymbols) {
    Unload();
    fileName_ = fileName;
    missingName_.clear();
    error_.clear();
    if (!LoadAllowed(fileName)) {
        missingName_ = fileName;
        error_ = fileName + ": not found";
        return false;
    }
    {
        // A library's start-up code runs inside dlopen and may change the floating-point setting.
        FpEnvironmentGuard fpGuard;
        // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
        // keeps the library's symbols out of later libraries' lookups.
        handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!handle_) {
        missingName_ = fileName;
        const char* why = dlerror();
        error_ = why ? why : fileName + ": cannot be loaded";
        return false;
    }
    for (const std::string& name : requiredSymbols) {
        if (!Symbol(name)) {
            missingName_ = name;
            error_ = fileName + " has no entry point " + name;
            // Unload leaves missingName_ and error_ alone, so the caller can still read them.
            Unload();
            return false;
        }
    }
    return true;
}

void LoadedLibrary::Unload() {
    if (!handle_)
        return;
    FpEnvironmentGuard fpGuard;
    dlclose(std::exchange(handle_, nullptr));
}

void* LoadedLibrary::Symbol(const std::string& name) const {
    return handle_ ? dlsym(handle_, name.c_str()) : nullptr;
}
