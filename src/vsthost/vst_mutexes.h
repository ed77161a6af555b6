#pragma once

#include <atomic>
#include <ctime>

// The two locks every plug-in host of the process shares. The VST mutex guards every call into
// any plug-in; the idle mutex keeps editor idling and block processing apart. Both are recursive
// for the thread that holds them and taken with a time-out; the VST mutex always before the idle
// mutex, and the DSP lock, where it is needed too, before both.

inline constexpr int kVstWaitForever = -1;

namespace vst_lock_detail {

inline constexpr int kVstDefaultWaitMs = 5000;
inline constexpr int kIdleDefaultWaitMs = 20000;

// A lock the thread holding it may take again, light enough for every block to take: a free lock
// costs one atomic exchange to take and one to give back, and taking it again costs nothing but
// the thread's own count. Those steps are made in place by the caller; only a thread that must
// wait, or wake a waiter, calls out, and sleeps in the kernel (a futex). Which tells the locks apart.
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
            Wake();
    }
    static bool HeldByThisThread() { return depth_ > 0; }

private:
    static constexpr int kFree = 0, kHeld = 1, kContended = 2;

    static bool TryTake() {
        int expected = kFree;
        return state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                              std::memory_order_relaxed);
    }
    static bool WaitFor(int timeoutMs);
    // Marks the lock contended and sleeps until it is given back; false once the deadline (of the
    // monotonic clock; none waits for ever) has passed.
    static bool Wait(const timespec* deadline);
    static void Wake();

    static inline constinit std::atomic<int> state_{kFree};
    // Of the program's own thread-local model, as the plug-in call state (vst_call_guard.h).
    static inline constinit thread_local int depth_ [[gnu::tls_model("initial-exec")]] = 0;
};

using TVstLock = TReentrantLock<0>;
using TIdleLock = TReentrantLock<1>;
extern template class TReentrantLock<0>;
extern template class TReentrantLock<1>;

} // namespace vst_lock_detail

// Start-up and shut-down steps: the locks live as long as the process, so neither has work left.
void CreateVSTMutexes();
void CloseVSTMutexes();

// True when the lock was obtained within TimeoutMs (kVstWaitForever waits 5000 ms).
inline bool LockVSTMutex(int TimeoutMs) {
    return vst_lock_detail::TVstLock::TakeFor(TimeoutMs, vst_lock_detail::kVstDefaultWaitMs);
}
// Waits as long as it takes: for offline work, which must never skip a block.
inline void LockVSTMutexWaiting() {
    vst_lock_detail::TVstLock::Take();
}
inline void UnlockVSTMutex() {
    vst_lock_detail::TVstLock::Release();
}
// True while this thread holds the VST mutex.
inline bool VSTMutexHeldByThisThread() {
    return vst_lock_detail::TVstLock::HeldByThisThread();
}

// True when the lock was obtained within TimeoutMs (kVstWaitForever waits 20000 ms).
inline bool LockIdleMutex(int TimeoutMs) {
    return vst_lock_detail::TIdleLock::TakeFor(TimeoutMs, vst_lock_detail::kIdleDefaultWaitMs);
}
// Waits as long as it takes, like LockVSTMutexWaiting.
inline void LockIdleMutexWaiting() {
    vst_lock_detail::TIdleLock::Take();
}
inline void UnlockIdleMutex() {
    vst_lock_detail::TIdleLock::Release();
}

// Holds the VST mutex for its lifetime when it was obtained.
class TVstMutexHold {
public:
    explicit TVstMutexHold(int TimeoutMs) : held_(LockVSTMutex(TimeoutMs)) {}
    ~TVstMutexHold() {
        if (held_)
            UnlockVSTMutex();
    }
    TVstMutexHold(const TVstMutexHold&) = delete;
    TVstMutexHold& operator=(const TVstMutexHold&) = delete;
    explicit operator bool() const { return held_; }

private:
    bool held_;
};
