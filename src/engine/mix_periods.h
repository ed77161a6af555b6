#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The mixes of the last periods. Several output devices ask for blocks each at its own pace; a
// source must still advance once per period, not once per device. Each device keeps a cursor (by
// its published output index): the first device to ask for a period mixes it, the others get a
// copy of the same values. A device that falls more than the history behind, or that starts while
// others run, joins at the newest period.
class TSPMixPeriods {
public:
    static constexpr int32_t kPeriods = 32;
    // Values of one period: two one-millisecond blocks of stereo at the highest rate.
    static constexpr int32_t kValues = 1536;
    static constexpr int32_t kDevices = 16;

    TSPMixPeriods();
    // Every device starts afresh; the history is forgotten.
    void Reset();
    // The slot of the device's next period of the given number of values, and whether the caller
    // must mix it (else it holds the mix already). Nil when a period of that size is not kept:
    // the caller then mixes straight into its output.
    float* Next(int32_t device, int32_t values, bool& mix);

private:
    std::vector<float> fValues;
    std::array<int64_t, kDevices> fCursors;
    int64_t fNewest = -1;
    int32_t fValueCount = 0;
};
