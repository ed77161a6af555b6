/*
 * Sizes the ring delay lines and places their read pointer behind the write pointer. SetLength
 * allocates and zeroes the ring, and only then calls the virtual SetDelay, which needs both L and
 * InPoint to turn a delay into a ring position.
 */
#include "effects/stk/stk_delay.h"

#include "platform/rounding.h"

#include <algorithm>

namespace {

// Values past the ring that nothing reads.
constexpr std::size_t kSpare = 100;

} // namespace

void TDSPSTK_Filter::Clear() {
    std::fill(Ring.begin(), Ring.end(), 0.0);
    Output = 0.0;
}

void TDSPSTK_Filter::SetLength(int32_t MaxDelay, double NewDelay) {
    L = MaxDelay + 1;
    Ring.assign(static_cast<std::size_t>(L) + kSpare, 0.0);
    Clear();
    InPoint = 0;
    SetDelay(NewDelay);
}

TDSPSTK_DElay::TDSPSTK_DElay() {
    SetLength(4096, 2000);
}

void TDSPSTK_DElay::SetDelay(double NewDelay) {
    if (NewDelay > L - 1) {
        OutPoint = InPoint + 1;
        Delay = L - 1;
    } else if (NewDelay >= 0) {
        OutPoint = InPoint - RoundToInt3(NewDelay);
        Delay = NewDelay;
    } else {
        OutPoint = InPoint;
        Delay = 0;
    }
    while (OutPoint < 0) {
        OutPoint += L;
    }
    // The longest delay reads the cell after the input pointer, which at the ring's end is its start.
    OutPoint %= L;
}

void TDSPSTK_DelayL::SetLength(int32_t MaxDelay, double NewDelay) {
    // The base call ends in SetDelay, which skips a delay equal to LastDelay; without this reset,
    // the same delay on a new ring would keep the old OutPoint and Alpha.
    LastDelay = -1000.0;
    TDSPSTK_DElay::SetLength(MaxDelay, NewDelay);
}

void TDSPSTK_DelayL::MoveTo(double NewDelay) {
    LastDelay = NewDelay;
    double position = 0;
    if (NewDelay > L - 1) {
        Delay = L - 1;
        position = InPoint + 1;
    } else if (NewDelay >= 0) {
        Delay = NewDelay;
        position = InPoint - NewDelay;
    } else {
        Delay = 0;
        position = InPoint;
    }
    while (position < 0) {
        position += L;
    }
    // With L = 48, InPoint = 10 and a delay of 45.25, the position -35.25 turns to 12.75: OutPoint
    // 12, Alpha 0.75.
    OutPoint = FastTrunc2(position);
    Alpha = position - OutPoint;
    if (OutPoint >= L) {
        OutPoint -= L;
    }
}
