#include "engine/mm_timer.h"

#include "base/message_boxes.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds of the steady clock, never 0 (0 marks "no tick yet").
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count() + 1;
}

// The shared state of the timer whose run this thread is, if any.
thread_local const void* tOwnTimer = nullptr;

} // namespace

TMMTimer::TMMTimer(TCallback callback) : fCallback(std::move(callback)) {}

TMMTimer::~TMMTimer() {
    Kill();
}

// A stop always goes through Kill, even when the timer reads as stopped: a tick may have stopped
// its own run and be about to restart it, and the stop must wait for that tick and end the run it
// starts.
void TMMTimer::SetEnabled(bool value) {
    if (value)
        StartTimer();
    else
        Kill();
}

void TMMTimer::SetInterval(int32_t ms) {
    Change(fInterval, ms);
}

void TMMTimer::SetResolution(int32_t ms) {
    Change(fResolution, ms);
}

void TMMTimer::Change(uint8_t& setting, int32_t ms) {
    if (static_cast<uint8_t>(ms) == setting)
        return;
    // The running thread reads the settings: they change only while the timer is stopped.
    const bool wasEnabled = fEnabled;
    SetEnabled(false);
    setting = static_cast<uint8_t>(ms);
    SetEnabled(wasEnabled);
}

void TMMTimer::StartTimer() {
    // The system timer offers periods from 1 ms on; a resolution of 0 cannot be had.
    if (fResolution < 1) {
        ShowError("The midi timer on this system does not support the resolution you have selected ...");
        return;
    }
    if (fInterval < 1) {
        ShowError("The midi timer cannot be created ! Try adjusting the midi timer settings in audio/midi "
                  "setup ...");
        return;
    }
    // Each run has its own stop flag and tick state: a run stopped from its own tick may still be
    // finishing that tick while the timer starts again. The new thread waits for the lock before
    // its first tick, so the timer is wholly started (its thread stored, enabled) when a tick can
    // stop it again.
    std::unique_lock lock(fShared->Lock);
    // The controlling thread and a tick may both start the timer; the second start finds it running.
    if (fEnabled)
        return;
    fRun = std::make_shared<TRunState>();
    try {
        fThread =
            std::thread([this, shared = fShared, run = fRun,
                         interval = std::chrono::milliseconds(fInterval)] { Run(*shared, *run, interval); });
    } catch (const std::system_error&) {
        lock.unlock();
        ShowError("The midi timer cannot be created ! Try adjusting the midi timer settings in audio/midi "
                  "setup ...");
        return;
    }
    ++fShared->Runs;
    fEnabled = true;
    // A stop of the controlling thread may be waiting for the tick that starts this run.
    fShared->Signal.notify_all();
}

// The thread of the current run is taken out under the lock: the controlling thread and a tick
// that stops its own timer may stop it at the same time, and only one of them may let it go. A
// tick in progress may start a new run while the controlling thread waits for it; that run is
// stopped in turn, so that once the stop returns no run is left.
void TMMTimer::Kill() {
    std::unique_lock lock(fShared->Lock);
    // A run stopped from its own tick may still be in that tick: it is waited for too, unless
    // this is that tick.
    const int self = tOwnTimer == fShared.get() ? 1 : 0;
    for (;;) {
        if (fThread.joinable()) {
            fRun->Stopping = true;
            fEnabled = false;
            fShared->Signal.notify_all();
            // A timer stopped from its own tick cannot wait for itself; its thread ends after that tick.
            if (fThread.get_id() == std::this_thread::get_id()) {
                fThread.detach();
                return;
            }
            std::thread thread = std::move(fThread);
            lock.unlock();
            thread.join();
            lock.lock();
        } else if (fShared->Runs <= self) {
            return;
        } else {
            fShared->Signal.wait(lock);
        }
    }
}

void TMMTimer::Run(TShared& shared, TRunState& run, std::chrono::milliseconds interval) {
    tOwnTimer = &shared;
    auto next = Clock::now();
    std::unique_lock lock(shared.Lock);
    for (;;) {
        next += interval;
        if (shared.Signal.wait_until(lock, next, [&run] { return run.Stopping; }))
            break;
        // A run started from the tick of the one before waits until that tick has ended.
        shared.Signal.wait(lock, [&] { return run.Stopping || !shared.Ticking; });
        if (run.Stopping)
            break;
        shared.Ticking = true;
        lock.unlock();
        Tick(run);
        lock.lock();
        shared.Ticking = false;
        shared.Signal.notify_all();
        // After a stall the schedule restarts from now instead of firing a burst of late ticks.
        const auto now = Clock::now();
        if (now > next + interval)
            next = now;
    }
    --shared.Runs;
    shared.Signal.notify_all();
}

void TMMTimer::Tick(TRunState& run) {
    try {
        const int64_t now = NowMs();
        const int32_t elapsed = run.PreviousTick == 0 ? 0 : static_cast<int32_t>(now - run.PreviousTick);
        run.PreviousTick = now;
        run.Total += elapsed;
        const TMMTimerTick tick{elapsed, run.Total, 0};
        if (fCallback)
            fCallback(tick);
    } catch (...) {
        // A failing tick must not end the timer thread or the program.
    }
}
