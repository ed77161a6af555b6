#include "base/file_helpers.h"
#include "base/folders.h"

#include <system_error>

std::unique_ptr<NamedLock> gAudioPathMutex;

namespace {

void EmptyAudioTempDir() {
    if (!gAudioTempDir.empty() && DirExistsEx(gAudioTempDir))
        DeleteFiles(gAudioTempDir, "*.*");
}

std::unique_ptr<NamedLock> OpenGuard() {
    try {
        return std::make_unique<NamedLock>(kAudioPathMutexName);
    } catch (const std::system_error&) {
        return nullptr;
    }
}

} // namespace

// Every running instance holds the guard shared; the folder may be emptied only by an instance
// that can take it alone, and it keeps it alone while it empties the folder.
void CleanAudioTempDir(bool Starting) {
    if (Starting) {
        if (gAudioPathMutex)
            return;
        auto guard = OpenGuard();
        if (!guard)
            return;
        if (guard->TryLock()) {
            EmptyAudioTempDir();
            guard->Unlock();
        }
        guard->TryLockShared();
        gAudioPathMutex = std::move(guard);
        return;
    }
    auto guard = std::move(gAudioPathMutex);
    if (!guard)
        guard = OpenGuard();
    if (!guard)
        return;
    guard->Unlock();
    if (guard->TryLock()) {
        EmptyAudioTempDir();
        guard->Unlock();
    }
}
