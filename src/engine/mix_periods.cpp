/*
 * Hands out slots of a 32-period ring, each device's cursor deciding whether it mixes or reuses a
 * period.
 */
#include "engine/mix_periods.h"

TSPMixPeriods::TSPMixPeriods() : fValues(std::size_t(kPeriods) * kValues) {
    Reset();
}

void TSPMixPeriods::Reset() {
    fCursors.fill(-1);
    fNewest = -1;
}

float* TSPMixPeriods::Next(int32_t device, int32_t values, bool& mix) {
    mix = true;
    if (values <= 0 || values > kValues)
        return nullptr;
    if (values != fValueCount) {
        Reset();
        fValueCount = values;
    }
    int64_t& cursor = fCursors[static_cast<uint32_t>(device) % kDevices];
    // With fNewest 40, a cursor at 8 has lost its slot to period 40 and jumps there, copying
    // instead of mixing.
    if (cursor < 0 || cursor > fNewest + 1 || cursor <= fNewest - kPeriods)
        cursor = fNewest < 0 ? 0 : fNewest;
    mix = cursor > fNewest;
    if (mix)
        fNewest = cursor;
    float* slot = fValues.data() + (cursor % kPeriods) * kValues;
    ++cursor;
    return slot;
}
