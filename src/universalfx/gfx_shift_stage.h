#pragma once

#include "universalfx/shift_line.h"

#include <cstdint>

// The multi-effect's pre or post stage: a shift that delays one channel against the other by up
// to 255 ms, and a gain. Without a shift the gain is applied in place; with one, each sample
// enters its line already scaled.
class TGfxShiftStage {
public:
    // Zeroed lines that hold MaxShift samples; the lengths stay as they are.
    void Allocate(int32_t MaxShift);
    void Clear();
    // Tenths of milliseconds, -2550..2550: a positive shift delays the right channel, a negative
    // one the left, by the rounded samples, at most MaxShift - 1; below 0.15 ms nothing is
    // shifted. The other channel passes a one-sample line.
    void SetShift(double Tenths, int32_t SamplesPerMs, int32_t MaxShift);
    bool Shifts() const { return Left.Length > 1 || Right.Length > 1; }
    // Count samples of both channels in place.
    void Process(double* L, double* R, int32_t Count, bool GainActive, double Gain);

    TShiftLine Left;
    TShiftLine Right;
};
