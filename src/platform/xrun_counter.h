#pragma once

#include <atomic>
#include <cstdint>

// Counts the late periods (xruns) of a JACK client from its own process calls alone. The server's
// notices of late periods are not asked for (see JackClientEvents): this is what the client sees
// of them without a message from the server. A call counts one late period when, since the call
// before,
// - the server's frame time went on by more than the period before: periods ran without the
//   client, or
// - more time passed than the frames that went by last, plus one period: the server's period, or
//   the client's call in it, came late by more than a period.
// Feed runs on the process thread only and takes no lock; the count may be read on any thread.
class XrunCounter {
public:
    // The next call has no call before it: after an activation the server's frame time and the
    // clock went on without the client.
    void Restart() { fRestart.store(true, std::memory_order_release); }
    // One process call: the server's frame time at the start of this period, the period's frames,
    // the server's rate, and the monotonic clock at the call in microseconds.
    void Feed(uint32_t frameTime, uint32_t frames, uint32_t rate, int64_t nowUs);
    int64_t Count() const { return fCount.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> fRestart{true};
    std::atomic<int64_t> fCount{0};
    // The call before, on the process thread.
    uint32_t fFrameTime = 0;
    uint32_t fFrames = 0;
    int64_t fTimeUs = 0;
};
