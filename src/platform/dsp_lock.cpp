#include "platform/dsp_lock.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

std::mutex gDspMutex;
std::atomic<std::thread::id> gDspOwner;
int gDspDepth = 0; // changed only by the owner

} // namespace

// The lock is a static object: creating and freeing it are start-up and shut-down steps with
// nothing left to do.
void CreateDspLock() {}

void FreeDspLocks() {}

void EnterDspLock() {
    const auto self = std::this_thread::get_id();
    if (gDspOwner.load(std::memory_order_relaxed) != self) {
        gDspMutex.lock();
        gDspOwner.store(self, std::memory_order_relaxed);
    }
    ++gDspDepth;
}

void LeaveDspLock() {
    if (gDspOwner.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return;
    if (--gDspDepth == 0) {
        gDspOwner.store(std::thread::id(), std::memory_order_relaxed);
        gDspMutex.unlock();
    }
}

bool DspLockHeldByThisThread() {
    return gDspOwner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}
