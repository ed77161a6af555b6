/*
 * Turns a signed shift in milliseconds into the ring lengths of two channels, of which at most one
 * ends up longer than a single sample.
 */
#include "universalfx/shift_line.h"

#include <cmath>

void SetShiftLines(TShiftLine& left, TShiftLine& right, double shiftMs, int32_t samplesPerMs,
                   int32_t maxLength) {
    // Written as a negated test so that a shift that is not a number also ends here.
    if (!(std::abs(shiftMs) >= 0.05)) {
        left.Length = right.Length = 1;
        left.Pos = right.Pos = 0;
        return;
    }
    TShiftLine& delayed = shiftMs > 0 ? right : left;
    TShiftLine& other = shiftMs > 0 ? left : right;
    other.Length = 1;
    other.Pos = 0;
    delayed.SetLength(LineSamples(std::abs(shiftMs) * samplesPerMs, maxLength));
}
