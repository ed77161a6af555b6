#include "vsthost/vst_mutexes.h"

#include <chrono>
#include <mutex>

namespace {

constexpr int kVstDefaultWaitMs = 5000;
constexpr int kIdleDefaultWaitMs = 20000;

std::recursive_timed_mutex gVstMutex;
std::recursive_timed_mutex gIdleMutex;
thread_local int tVstDepth = 0;

// A free lock, or one this thread holds, is taken without reading the clock: every block takes
// both locks and its calls into the plug-in take the VST mutex again.
bool TryFor(std::recursive_timed_mutex& mutex, int timeoutMs, int foreverMs) {
    if (mutex.try_lock())
        return true;
    const int wait = timeoutMs < 0 ? foreverMs : timeoutMs;
    return mutex.try_lock_for(std::chrono::milliseconds(wait));
}

} // namespace

void CreateVSTMutexes() {}

void CloseVSTMutexes() {}

bool LockVSTMutex(int TimeoutMs) {
    if (!TryFor(gVstMutex, TimeoutMs, kVstDefaultWaitMs))
        return false;
    ++tVstDepth;
    return true;
}

void LockVSTMutexWaiting() {
    gVstMutex.lock();
    ++tVstDepth;
}

void UnlockVSTMutex() {
    if (tVstDepth == 0)
        return;
    --tVstDepth;
    gVstMutex.unlock();
}

bool VSTMutexHeldByThisThread() {
    return tVstDepth > 0;
}

bool LockIdleMutex(int TimeoutMs) {
    return TryFor(gIdleMutex, TimeoutMs, kIdleDefaultWaitMs);
}

void LockIdleMutexWaiting() {
    gIdleMutex.lock();
}

void UnlockIdleMutex() {
    gIdleMutex.unlock();
}
