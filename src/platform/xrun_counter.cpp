/*
 * Compares each process call with the one before and adds at most one to the count per call,
 * however many periods were missed.
 */
#include "platform/xrun_counter.h"

void XrunCounter::Feed(uint32_t frameTime, uint32_t frames, uint32_t rate, int64_t nowUs) {
    if (!fRestart.exchange(false, std::memory_order_acq_rel) && rate > 0) {
        // Unsigned, so that the frame time may wrap between two calls.
        const uint32_t advanced = frameTime - fFrameTime;
        const int64_t advancedUs = static_cast<int64_t>(advanced) * 1000000 / rate;
        const int64_t periodUs = static_cast<int64_t>(fFrames) * 1000000 / rate;
        // At 48000 Hz and 480 frames, an advance of 480 allows 20000 microseconds between calls.
        if (advanced > fFrames || nowUs - fTimeUs > advancedUs + periodUs)
            fCount.fetch_add(1, std::memory_order_relaxed);
    }
    fFrameTime = frameTime;
    fFrames = frames;
    fTimeUs = nowUs;
}
