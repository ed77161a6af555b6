#pragma once

#include <cstdint>
#include <string>

// The values that the sound setup dialogs compute from their controls: the latency limit, the
// stored buffer geometry and the read-outs of durations and sizes. Kept apart from the windows so
// that every rule can be checked on a table.

// Latency buffers no closer than three chunks to the whole ring: count - 3 when latency reaches
// it, 1 when the ring has fewer than four chunks; otherwise latency as it is.
int32_t LimitLatencyBuffers(int32_t bufferCount, int32_t latencyBuffers);

// What a dialog stores for one device list: the count raised to the direction's minimum, the
// length kept within what the driver takes, and the latency limited against the stored count.
struct TDeviceGeometry {
    int32_t BufferCount = 0;
    int32_t BufferLength = 0;
    int32_t LatencyBuffers = 0;
};
TDeviceGeometry StoredOutputGeometry(int32_t bufferCount, int32_t bufferLength, int32_t latencyBuffers);
TDeviceGeometry StoredInputGeometry(int32_t bufferCount, int32_t bufferLength, int32_t latencyBuffers);

// The read-outs of one direction: latency, whole ring duration, its length and its size.
struct TReadouts {
    std::string Latency;
    std::string Duration;
    std::string Length;
    std::string Size;
};

// Output, for 16-bit stereo: "68 ms", "Buffer Duration :- 3537 ms", "Length(samples)-312000",
// "Size(bytes)-0,624,000".
TReadouts OutputReadouts(int32_t bufferCount, int32_t bufferSize, int32_t latencyBuffers, int32_t rate);
// Input, for the channels and bytes per sample of the capture format: "Latency :- 68 ms",
// "Total Duration :- 3537 ms", "Length (Samples) :- 312000", "Size (bytes) :- 0,624,000".
TReadouts InputReadouts(int32_t bufferCount, int32_t bufferLength, int32_t latencyBuffers, int32_t rate,
                        int32_t channels, int32_t bytesPerSample);

// The dither depth in thousandths as the options dialog shows it, with two decimals: 1000 gives
// "1.00", 2500 "2.50" (halves round up).
std::string DitherDepthText(int32_t depth);
