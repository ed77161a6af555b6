/*
 * Turns the raw numbers of the setup controls into a buffer geometry fit to store and into
 * read-out texts. For the geometry, count and length are bounded first, and the latency is then
 * limited against the bounded count, not the entered one. The functions keep no state, so they can
 * be called in any order.
 */
#include "engine/ui/device_setup_values.h"

#include "audiofile/wave_format.h"
#include "base/number_text.h"
#include "engine/sp_devices.h"

#include <algorithm>

int32_t LimitLatencyBuffers(int32_t bufferCount, int32_t latencyBuffers) {
    // With 8 chunks a latency of 6 is cut to 5 while 4 passes; with 3 chunks a latency of 1 stays
    // 1. Zero can pass through, so StoredGeometry raises it to 1 beforehand.
    if (latencyBuffers < bufferCount - 3)
        return latencyBuffers;
    return bufferCount < 4 ? 1 : bufferCount - 3;
}

namespace {

TDeviceGeometry StoredGeometry(int32_t count, int32_t length, int32_t latency) {
    return {count, length, LimitLatencyBuffers(count, std::max(latency, 1))};
}

} // namespace

TDeviceGeometry StoredOutputGeometry(int32_t bufferCount, int32_t bufferLength, int32_t latencyBuffers) {
    return StoredGeometry(std::max(bufferCount, kMinOutputBufferCount), std::max(bufferLength, 2),
                          latencyBuffers);
}

TDeviceGeometry StoredInputGeometry(int32_t bufferCount, int32_t bufferLength, int32_t latencyBuffers) {
    return StoredGeometry(std::max(bufferCount, kMinInputBufferCount),
                          std::clamp(bufferLength, 1, kMaxInputBufferLength), latencyBuffers);
}

TReadouts OutputReadouts(int32_t bufferCount, int32_t bufferSize, int32_t latencyBuffers, int32_t rate) {
    // Widened before multiplying, so a large count times a large size does not overflow 32 bits.
    const int64_t samples = int64_t{bufferCount} * bufferSize;
    return {
        std::to_string(BufferDurationMs(latencyBuffers, bufferSize, rate, 2)) + " ms",
        "Buffer Duration :- " + std::to_string(BufferDurationMs(bufferCount, bufferSize, rate, 2)) + " ms",
        "Length(samples)-" + std::to_string(samples),
        "Size(bytes)-" + FormatThousands(samples * 2),
    };
}

TReadouts InputReadouts(int32_t bufferCount, int32_t bufferLength, int32_t latencyBuffers, int32_t rate,
                        int32_t channels, int32_t bytesPerSample) {
    const int64_t samples = int64_t{bufferCount} * bufferLength;
    return {
        "Latency :- " + std::to_string(BufferDurationMs(latencyBuffers, bufferLength, rate, channels)) +
            " ms",
        "Total Duration :- " + std::to_string(BufferDurationMs(bufferCount, bufferLength, rate, channels)) +
            " ms",
        "Length (Samples) :- " + std::to_string(samples),
        "Size (bytes) :- " + FormatThousands(samples * bytesPerSample),
    };
}

std::string DitherDepthText(int32_t depth) {
    // Adding 5 before dividing rounds to the nearest hundredth: 1005 becomes 101, shown as 1.01,
    // while 1004 gives 1.00. Negative depths count as zero.
    const int32_t hundredths = (std::max(depth, 0) + 5) / 10;
    const int32_t cents = hundredths % 100;
    return std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}
