#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

// One MIDI event as the plug-ins handle it. Status 20 and 21 are a registered and a
// non-registered parameter (Data1 the number, Data2 a 14-bit value), 22 the internal "parameter
// changed" (Data1 the parameter); the others are MIDI status bytes without the channel.
struct TPluginMidiEvent {
    int16_t Status = 0;
    int16_t Data1 = 0;
    int16_t Data2 = 0;
    int16_t Data3 = 0; // the channel

    int32_t Channel() const { return std::clamp<int32_t>(Data3, 0, 15); }
};

// The events that reach a plug-in between two blocks, applied at the start of the next one.
// A queue that nobody flushed for longer than its age limit is dropped first, so a plug-in that
// stopped processing does not replay stale notes when it starts again. Times come from a
// monotonic clock, so a change of the wall clock neither drops nor keeps them.
class TPluginMidiQueue {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kMaxAge{20000};

    TPluginMidiQueue();

    void Add(const TPluginMidiEvent& Event, TClock::time_point Now = TClock::now());
    // Hands every queued event to Handle in arrival order and empties the queue.
    template <class Handler> void Flush(Handler&& Handle, TClock::time_point Now = TClock::now()) {
        // Events queued by the handler itself wait for the next flush.
        const std::size_t count = fEvents.size();
        for (std::size_t i = 0; i < count; ++i) {
            Handle(fEvents[i]);
        }
        fEvents.erase(fEvents.begin(), fEvents.begin() + static_cast<std::ptrdiff_t>(count));
        fLastFlush = Now;
        fQueued.store(fEvents.size(), std::memory_order_release);
    }
    std::size_t Size() const { return fEvents.size(); }
    // Read without the lock that guards the queue: a block with nothing queued need not take it.
    bool Empty() const { return fQueued.load(std::memory_order_acquire) == 0; }

private:
    std::vector<TPluginMidiEvent> fEvents;
    TClock::time_point fLastFlush;
    std::atomic<std::size_t> fQueued{0};
};
