#pragma once

#include "engine/engine_types.h"
#include "platform/window_messages.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>

// Waits, delivering posted messages meanwhile, until done answers true; false when that has not
// happened within the limit (by default a very long time: something hangs).
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ProcessPostedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ProcessPostedMessages();
    return true;
}

// A ramp that the tests play and look for again: frame k carries (k mod 4096 + 1) / 4096 on the
// left and its negative on the right, each value exact in float and none of them silence.
namespace ramp {

inline constexpr int64_t kLength = 4096;

inline float Value(int64_t frame) {
    return static_cast<float>(frame % kLength + 1) / static_cast<float>(kLength);
}

// The driver's output callback (data: a RampSource): fills every block of the request.
struct RampSource {
    std::atomic<int64_t> Frames{0};
    std::atomic<int64_t> Requests{0};

    static int32_t Fill(void* data, TSPAudioBlock& block) {
        auto& source = *static_cast<RampSource*>(data);
        auto* values = static_cast<float*>(block.Data);
        const int64_t frames = static_cast<int64_t>(block.Count / 2) * block.Size;
        int64_t frame = source.Frames.load(std::memory_order_relaxed);
        for (int64_t i = 0; i < frames; ++i, ++frame) {
            values[2 * i] = Value(frame);
            values[2 * i + 1] = -Value(frame);
        }
        source.Frames.store(frame, std::memory_order_release);
        source.Requests.fetch_add(1, std::memory_order_acq_rel);
        return 0;
    }
};

// Follows the ramp in what arrives once armed: silence before it starts, then every frame must be the next
// one. Counts the frames checked and those that were not the next (a gap or a repeat). Allocates
// nothing, for the audio threads.
class RampChecker {
public:
    void Feed(float left, float right) {
        if (!fArmed.load(std::memory_order_acquire))
            return;
        if (fNext < 0) {
            if (left == 0.0f)
                return;
            fNext = std::lrint(left * kLength) - 1;
        }
        if (left != Value(fNext) || right != -Value(fNext)) {
            fFaults.fetch_add(1, std::memory_order_relaxed);
            // Follows the stream again from the value that came.
            fNext = std::lrint(std::fabs(left) * kLength) - 1;
        }
        ++fNext;
        fChecked.fetch_add(1, std::memory_order_release);
    }

    int64_t Checked() const { return fChecked.load(std::memory_order_acquire); }
    int64_t Faults() const { return fFaults.load(std::memory_order_relaxed); }

    // Checking begins with the first frame after this: before, the connections were still being made.
    void Arm() { fArmed.store(true, std::memory_order_release); }
    // Checking ends with the frame in hand: what comes after, while the player stops, is not looked at.
    void Disarm() { fArmed.store(false, std::memory_order_release); }

private:
    std::atomic<bool> fArmed{false};
    int64_t fNext = -1;
    std::atomic<int64_t> fChecked{0};
    std::atomic<int64_t> fFaults{0};
};

} // namespace ramp
