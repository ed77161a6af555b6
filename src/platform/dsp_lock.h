#pragma once

// The global DSP lock: one recursive lock of the process that serialises document audio work,
// plug-in parameter changes and filter swaps against the audio threads. It exists from program
// start to program end, so entering it before the start-up step has run works, and a thread still
// inside it at shut-down never meets a freed lock.
void CreateDspLock();
// Waits while another thread holds the lock; the holding thread may enter again.
void EnterDspLock();
// Leaves one EnterDspLock of this thread; does nothing on a thread that is not inside the lock.
void LeaveDspLock();
// True while this thread is inside the lock: a caller that must take it before another lock
// can tell whether that order still holds.
bool DspLockHeldByThisThread();
void FreeDspLocks();

// Holds the DSP lock for its lifetime.
class TDspLockGuard {
public:
    TDspLockGuard() { EnterDspLock(); }
    ~TDspLockGuard() { LeaveDspLock(); }
    TDspLockGuard(const TDspLockGuard&) = delete;
    TDspLockGuard& operator=(const TDspLockGuard&) = delete;
};
