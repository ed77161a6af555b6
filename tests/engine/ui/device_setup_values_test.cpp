/*
 * Checks the functions behind the device dialogs table by table: the latency limit, the geometry
 * that is stored, the readout texts and the dither depth text. The sums are tested here without
 * widgets, a driver or an engine.
 */
#include "engine/sp_devices.h"
#include "engine/ui/device_setup_values.h"

#include <gtest/gtest.h>

namespace {

// The result is the latency held between 1 and count - 3, with the lower bound winning: 12 allows
// at most 9, while 3 and 0 would allow 0 and -3 and so yield 1.
TEST(DeviceSetupValuesTest, LatencyStaysThreeChunksShortOfTheRing) {
    const struct {
        int32_t count, latency, limited;
    } cases[] = {
        {12, 20, 9},              // the limit
        {12, 9, 9},               // exactly at it
        {12, 8, 8},               // below it: kept
        {100, 97, 97},            // count - 3 is the limit itself
        {100, 96, 96}, {4, 2, 1}, // four chunks leave one
        {3, 5, 1},                // fewer than four: 1
        {3, 1, 1},     {0, 2, 1}, {52000, 5872, 5872},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimitLatencyBuffers(c.count, c.latency), c.limited) << c.count << " " << c.latency;
}

// Input and output rules differ: an output length of 0 becomes 2, the smallest even one, while an
// input length starts at 1 and is capped. The latency is limited as well, so 4096 chunks out of
// 4096 become 4093.
TEST(DeviceSetupValuesTest, StoredGeometryIsWhatTheDriverTakes) {
    const struct {
        bool input;
        int32_t count, length, latency;
        int32_t storedCount, storedLength, storedLatency;
    } cases[] = {
        {false, 52000, 6, 5872, 52000, 6, 5872},
        {false, 0, 6, 5872, kMinOutputBufferCount, 6, 1}, // an empty ring never reaches the device
        {false, 3, 4, 2, kMinOutputBufferCount, 4, 1},
        {false, 12, 20, 20, 12, 20, 9},
        {false, 100, 0, 0, 100, 2, 1},
        {true, 2000, 6, 1000, 2000, 6, 1000},
        {true, 0, 6, 0, kMinInputBufferCount, 6, 1},
        {true, 10, 40000, 3, 10, kMaxInputBufferLength, 3}, // no chunk longer than the capture buffer holds
        {true, 10, 0, 3, 10, 1, 3},
        {true, 4096, 32768, 4096, 4096, 32768, 4093},
    };
    for (const auto& c : cases) {
        const TDeviceGeometry stored = c.input ? StoredInputGeometry(c.count, c.length, c.latency)
                                               : StoredOutputGeometry(c.count, c.length, c.latency);
        EXPECT_EQ(stored.BufferCount, c.storedCount) << c.count;
        EXPECT_EQ(stored.BufferLength, c.storedLength) << c.length;
        EXPECT_EQ(stored.LatencyBuffers, c.storedLatency) << c.latency;
    }
}

// An output counts as 16-bit stereo: 16 samples are 32 bytes, and 64000 * 20 / 11025 / 2 =
// 58049.89 ms is rounded to 58050. For an input the last two arguments decide: the first divides
// the time, so 12000 samples at 22050 Hz last 544 ms with 1, and the second multiplies the size,
// 134217728 * 4 = 536870912 bytes.
TEST(DeviceSetupValuesTest, ReadoutsShowDurationsLengthsAndSizes) {
    const struct {
        TReadouts readouts;
        const char* latency;
        const char* duration;
        const char* length;
        const char* size;
    } cases[] = {
        {OutputReadouts(52000, 6, 5872, 44100), "399 ms", "Buffer Duration :- 3537 ms",
         "Length(samples)-312000", "Size(bytes)-0,624,000"},
        {OutputReadouts(52000, 6, 1000, 44100), "68 ms", "Buffer Duration :- 3537 ms",
         "Length(samples)-312000", "Size(bytes)-0,624,000"},
        {OutputReadouts(64000, 20, 63997, 11025), "58047 ms", "Buffer Duration :- 58050 ms",
         "Length(samples)-1280000", "Size(bytes)-2,560,000"},
        {OutputReadouts(4, 4, 1, 48000), "0 ms", "Buffer Duration :- 0 ms", "Length(samples)-16",
         "Size(bytes)-0,000,032"},
        {InputReadouts(52000, 6, 1168, 44100, 2, 2), "Latency :- 79 ms", "Total Duration :- 3537 ms",
         "Length (Samples) :- 312000", "Size (bytes) :- 0,624,000"},
        {InputReadouts(2000, 6, 1000, 22050, 1, 1), "Latency :- 272 ms", "Total Duration :- 544 ms",
         "Length (Samples) :- 12000", "Size (bytes) :- 0,012,000"},
        {InputReadouts(4096, 32768, 4093, 96000, 2, 4), "Latency :- 698539 ms", "Total Duration :- 699051 ms",
         "Length (Samples) :- 134217728", "Size (bytes) :- 536,870,912"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.readouts.Latency, c.latency);
        EXPECT_EQ(c.readouts.Duration, c.duration);
        EXPECT_EQ(c.readouts.Length, c.length);
        EXPECT_EQ(c.readouts.Size, c.size);
    }
}

// The value counts thousandths and halves round up: 1235 becomes 1.24. 9995 is the telling case,
// since the double nearest 9.995 lies just below it and formatting that to two decimals would give
// 9.99.
TEST(DeviceSetupValuesTest, DitherDepthShowsTwoDecimals) {
    const std::pair<int32_t, const char*> cases[] = {
        {1000, "1.00"}, {2500, "2.50"}, {1, "0.00"},     {5, "0.01"},      {4, "0.00"},
        {1234, "1.23"}, {1235, "1.24"}, {9995, "10.00"}, {10000, "10.00"}, {50, "0.05"},
    };
    for (const auto& [depth, text] : cases)
        EXPECT_EQ(DitherDepthText(depth), text) << depth;
}

} // namespace
