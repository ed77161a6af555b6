#pragma once

// The value steps of a vertical drag on a themed value control.

// The fraction test of the drag's increment: the increment minus a copy of it rounded after
// stepping half a unit toward zero. A value that is not whole gives its fraction, an even whole
// number 0 and an odd one 1; so an increment of 1 (a switch's) keeps its unrounded delta.
double DragIncrementFrac(double Increment);

// The value after one processed move of Dy pixels (up positive, down negative) from Value, in a
// range of Range with steps of Increment: Value rounded to the nearest step, one step on in the
// direction of the move and further for a fast move (Range / 255 per pixel); not clamped. A
// move of no pixels leaves Value.
double DragStepValue(double Value, double Range, double Increment, int Dy);

// One fine (Shift) move from Value: one Increment in the direction of the move; Count (0 to 4,
// kept between moves) lets four of every five moves step and the fifth hold.
double FineStepValue(double Value, double Increment, int Dy, int& Count);
