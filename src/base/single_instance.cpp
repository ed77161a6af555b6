#include "base/folders.h"

#include <system_error>

std::unique_ptr<NamedLock> gInstanceMutex;

bool InstanceMutexExists(const std::string& Name) {
    if (!gInstanceMutex || gInstanceMutex->Name() != Name) {
        try {
            gInstanceMutex = std::make_unique<NamedLock>(Name);
        } catch (const std::system_error&) {
            // Without a lock folder no other instance can hold the lock either.
            gInstanceMutex.reset();
            return false;
        }
    }
    // Asking and taking are one step, so two instances started together cannot both get in.
    return !gInstanceMutex->TryLock();
}

void CreateInstanceMutex(const std::string& Name) {
    // The lock was taken when InstanceMutexExists found it free; this takes it for callers that
    // did not ask first.
    InstanceMutexExists(Name);
}
