#pragma once

// The two locks every plug-in host of the process shares. The VST mutex guards every call into
// any plug-in; the idle mutex keeps editor idling and block processing apart. Both are recursive
// for the thread that holds them and taken with a time-out; the VST mutex always before the idle
// mutex, and the DSP lock, where it is needed too, before both.

inline constexpr int kVstWaitForever = -1;

// Start-up and shut-down steps: the locks live as long as the process, so neither has work left.
void CreateVSTMutexes();
void CloseVSTMutexes();

// True when the lock was obtained within TimeoutMs (kVstWaitForever waits 5000 ms).
bool LockVSTMutex(int TimeoutMs);
// Waits as long as it takes: for offline work, which must never skip a block.
void LockVSTMutexWaiting();
void UnlockVSTMutex();
// True while this thread holds the VST mutex.
bool VSTMutexHeldByThisThread();

// True when the lock was obtained within TimeoutMs (kVstWaitForever waits 20000 ms).
bool LockIdleMutex(int TimeoutMs);
// Waits as long as it takes, like LockVSTMutexWaiting.
void LockIdleMutexWaiting();
void UnlockIdleMutex();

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
