#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The values a tick hands to its callback.
struct TMMTimerTick {
    int32_t Elapsed = 0; // milliseconds since the previous tick, 0 at the first
    int32_t Total = 0;   // milliseconds since the timer was started
    int32_t Zero = 0;
};

// A periodic high-resolution timer: while enabled, its own thread calls the callback every
// interval milliseconds, on a schedule that does not drift with the time the callback takes.
// Starting, stopping and changing the timer happen on one controlling thread (the window thread)
// or in the callback itself; stopping waits for a tick in progress, so after SetEnabled(false)
// returns the callback runs no more and its object may go. A tick may stop or restart its own
// timer: the tick then ends on its thread, and the restarted timer's first tick waits for it, so
// the callback never runs on two threads at once. A stop from the controlling thread while a tick
// restarts the timer ends the restarted run too, also when the tick has already stopped its own
// run and the timer reads as disabled: the stop has the last word, and once it returns no tick
// runs and none will start.
class TMMTimer {
public:
    using TCallback = std::function<void(const TMMTimerTick& tick)>;

    explicit TMMTimer(TCallback callback);
    ~TMMTimer();
    TMMTimer(const TMMTimer&) = delete;
    TMMTimer& operator=(const TMMTimer&) = delete;

    // True starts the timer (it stays disabled, after a message, when the resolution or the
    // interval cannot be had); false stops it.
    void SetEnabled(bool value);
    // Either change restarts a running timer.
    void SetInterval(int32_t ms);
    void SetResolution(int32_t ms);

    bool Enabled() const { return fEnabled.load(); }
    int32_t Interval() const { return fInterval; }
    int32_t Resolution() const { return fResolution; }

private:
    // What the timer's threads share with it; it outlives the timer while a thread still ends.
    struct TShared {
        std::mutex Lock;
        std::condition_variable Signal;
        bool Ticking = false; // guarded by Lock: a tick of some run is in progress
        int Runs = 0;         // guarded by Lock: threads that have not ended
    };
    // One run from a start to its stop; its tick state belongs to its thread.
    struct TRunState {
        bool Stopping = false;    // guarded by TShared::Lock
        int64_t PreviousTick = 0; // 0: no tick yet
        int32_t Total = 0;
    };

    // Stores a changed setting, restarting a running timer around it.
    void Change(uint8_t& setting, int32_t ms);
    // Starts a run and sets the timer enabled; after a message, leaves it disabled when it cannot.
    void StartTimer();
    void Kill();
    void Run(TShared& shared, TRunState& run, std::chrono::milliseconds interval);
    void Tick(TRunState& run);

    TCallback fCallback;
    uint8_t fResolution = 3;
    uint8_t fInterval = 5;
    // Written under TShared::Lock, by the timer thread too when a tick stops or restarts its own
    // timer; read without it by Enabled().
    std::atomic<bool> fEnabled{false};

    std::shared_ptr<TShared> fShared = std::make_shared<TShared>();
    std::shared_ptr<TRunState> fRun;
    std::thread fThread;
};
