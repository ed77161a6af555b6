/*
 * Turns vertical drag moves into new values: DragStepValue lands on multiples of Increment, which
 * must not be zero, while FineStepValue keeps its place in a cycle of five moves in the caller's
 * Count.
 */
#include "themes/theme_drag_step.h"

#include "platform/rounding.h"

double DragIncrementFrac(double Increment) {
    const float rounded =
        static_cast<float>(Increment >= 0 ? RoundToInt(Increment - 0.5) : RoundToInt(Increment + 0.5));
    return Increment - rounded;
}

double DragStepValue(double Value, double Range, double Increment, int Dy) {
    if (Dy == 0)
        return Value;
    const int pixels = Dy > 0 ? Dy : -Dy;
    double delta = Increment * ((Range / Increment / 255) * pixels);
    if (DragIncrementFrac(Increment) == 0)
        delta = FastRoundUp(delta);
    // With Value 50, Range 100, Increment 1 and Dy 5, delta is about 1.96; 51.96 rounds to 52 and
    // the extra step gives 53.
    if (Dy > 0)
        return (RoundToInt((Value + delta) / Increment) + 1) * Increment;
    return (RoundToInt((Value - delta) / Increment) - 1) * Increment;
}

double FineStepValue(double Value, double Increment, int Dy, int& Count) {
    double v = Value;
    if (Count != 4)
        v = Dy > 0 ? Value + Increment : Dy < 0 ? Value - Increment : Value;
    Count = (Count + 1) % 5;
    return v;
}
