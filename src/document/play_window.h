#pragma once

#include <cstdint>

// Where a play window of windowLength frames starts for the read position x of a document of
// length frames. The window stands back frames behind x, so that short backward steps stay inside
// it; near the end it is held so that it ends at the document's end rather than starting at x, so
// that backward play there does not reread the disk for every frame. x always lies in the window.
int64_t PlaceWindow(double x, int64_t back, int64_t windowLength, int64_t length);
// The same for a read position that moves backwards: the window ends ahead frames after x, so that
// backward play reads the disk once per window rather than every few frames.
int64_t PlaceWindowBackward(double x, int64_t ahead, int64_t windowLength);

// Left and right values of the interleaved stereo window at the fractional frame x (relative to the
// window start) by the six-point spline; the window holds at least x + 4 frames.
void StereoSpline(const float* window, double x, double& left, double& right);
