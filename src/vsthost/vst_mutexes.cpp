#include "vsthost/vst_mutexes.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kVstDefaultWaitMs = 5000;
constexpr int kIdleDefaultWaitMs = 20000;

// A lock the thread holding it may take again, light enough for every block to take: a free lock
// costs one atomic exchange to take and one to give back, and taking it again costs nothing but
// the thread's own count. Only a thread that must wait sleeps in the kernel (a futex).
template <int Which> class TReentrantLock {
public:
    static bool TakeFor(int timeoutMs, int foreverMs) {
        if (depth_ == 0 && !TryTake() && !WaitFor(timeoutMs < 0 ? foreverMs : timeoutMs))
            return false;
        ++depth_;
        return true;
    }
    static void Take() {
        if (depth_ == 0 && !TryTake())
            Wait(nullptr);
        ++depth_;
    }
    static void Release() {
        if (depth_ == 0 || --depth_ > 0)
            return;
        if (state_.exchange(kFree, std::memory_order_release) == kContended)
            syscall(SYS_futex, &state_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
    static bool HeldByThisThread() { return depth_ > 0; }

private:
    static constexpr int kFree = 0, kHeld = 1, kContended = 2;

    static bool TryTake() {
        int expected = kFree;
        return state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                              std::memory_order_relaxed);
    }
    static bool WaitFor(int timeoutMs) {
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000;
        if (deadline.tv_nsec >= 1000000000) {
            ++deadline.tv_sec;
            deadline.tv_nsec -= 1000000000;
        }
        return Wait(&deadline);
    }
    // Marks the lock contended and sleeps until it is given back; false once the deadline (of the
    // monotonic clock; none waits for ever) has passed.
    static bool Wait(const timespec* deadline) {
        while (state_.exchange(kContended, std::memory_order_acquire) != kFree) {
            const long slept = syscall(SYS_futex, &state_, FUTEX_WAIT_BITSET_PRIVATE, kContended, deadline,
                                       nullptr, FUTEX_BITSET_MATCH_ANY);
            if (slept != 0 && errno == ETIMEDOUT)
                return false;
        }
        return true;
    }

    static inline std::atomic<int> state_{kFree};
    static inline thread_local int depth_ = 0;
};

using TVstLock = TReentrantLock<0>;
using TIdleLock = TReentrantLock<1>;

} // namespace

void CreateVSTMutexes() {}

void CloseVSTMutexes() {}

bool LockVSTMutex(int TimeoutMs) {
    return TVstLock::TakeFor(TimeoutMs, kVstDefaultWaitMs);
}

void LockVSTMutexWaiting() {
    TVstLock::Take();
}

void UnlockVSTMutex() {
    TVstLock::Release();
}

bool VSTMutexHeldByThisThread() {
    return TVstLock::HeldByThisThread();
}

bool LockIdleMutex(int TimeoutMs) {
    return TIdleLock::TakeFor(TimeoutMs, kIdleDefaultWaitMs);
}

void LockIdleMutexWaiting() {
    TIdleLock::Take();
}

void UnlockIdleMutex() {
    TIdleLock::Release();
}
