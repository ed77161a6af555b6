/*
 * Delays one channel against the other and scales both, using one shift line per channel. SetShift
 * chooses the line that delays; Process runs both lines, or just scales in place when neither is
 * longer than one sample.
 */
#include "universalfx/gfx_shift_stage.h"

#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

namespace {

void RunLine(TShiftLine& Line, double* Samples, int32_t Count, double Gain) {
    for (int32_t i = 0; i < Count; ++i) {
        Samples[i] = Line.Step(Samples[i] * Gain);
    }
}

} // namespace

void TGfxShiftStage::Allocate(int32_t MaxShift) {
    Left.Allocate(MaxShift);
    Right.Allocate(MaxShift);
}

void TGfxShiftStage::Clear() {
    Left.Clear();
    Right.Clear();
}

void TGfxShiftStage::SetShift(double Tenths, int32_t SamplesPerMs, int32_t MaxShift) {
    const double ms = Tenths * 0.1;
    // The negated test also catches NaN, which resets both lines.
    if (!(std::abs(ms) >= 0.15)) {
        Left.Length = Right.Length = 1;
        Left.Pos = Right.Pos = 0;
        return;
    }
    TShiftLine& delayed = ms >= 0 ? Right : Left;
    TShiftLine& other = ms >= 0 ? Left : Right;
    other.Length = 1;
    other.Pos = 0;
    const int32_t samples = RoundToInt(std::abs(ms) * SamplesPerMs);
    // At 48 samples per ms, -25 tenths gives 2.5 * 48 = 120 samples on the left. The inner max
    // keeps clamp's upper bound from falling below 1.
    delayed.SetLength(std::clamp(samples, 1, std::max(1, MaxShift - 1)));
}

void TGfxShiftStage::Process(double* L, double* R, int32_t Count, bool GainActive, double Gain) {
    if (Shifts()) {
        const double gain = GainActive ? Gain : 1.0;
        RunLine(Left, L, Count, gain);
        RunLine(Right, R, Count, gain);
        return;
    }
    if (GainActive) {
        for (int32_t i = 0; i < Count; ++i) {
            L[i] *= Gain;
            R[i] *= Gain;
        }
    }
}
