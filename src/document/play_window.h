#pragma once

#include <algorithm>
#include <cstdint>

#include "audiofile/resampler.h"

// Where a play window of windowLength frames starts for the read position x of a document of
// length frames. The window stands back frames behind x, so that short backward steps stay inside
// it; near the end it is held so that it ends at the document's end rather than starting at x, so
// that backward play there does not reread the disk for every frame. x always lies in the window.
int64_t PlaceWindow(double x, int64_t back, int64_t windowLength, int64_t length);
// The same for a read position that moves backwards: the window ends ahead frames after x, so that
// backward play reads the disk once per window rather than every few frames.
int64_t PlaceWindowBackward(double x, int64_t ahead, int64_t windowLength);

// A stereo frame as two doubles, left and right, that the spline computes side by side.
using TStereoValue = double __attribute__((vector_size(16)));

// The frame of the window that the spline at x centres on, and the fraction past it.
struct TSplinePoint {
    explicit TSplinePoint(double x)
        : Frame(std::max<int64_t>(static_cast<int64_t>(x), 0)),
          Fraction(std::max(x - static_cast<double>(Frame), 0.0)) {}
    int64_t Frame;
    double Fraction;
};

// The spline of the six interleaved stereo frames at p at the fraction f past the third of them.
[[gnu::always_inline]] inline TStereoValue StereoSplineOf(const float* p, double f) {
    TStereoValue value;
    Interpolate6Points(value, TStereoValue{f, f}, TStereoValue{p[0], p[1]}, TStereoValue{p[2], p[3]},
                       TStereoValue{p[4], p[5]}, TStereoValue{p[6], p[7]}, TStereoValue{p[8], p[9]},
                       TStereoValue{p[10], p[11]});
    return value;
}

// The spline at a frame below 2 of the window, where frames before the window's first are silence.
TStereoValue StereoSplineAtStart(const float* window, TSplinePoint point);

// Left and right values of the interleaved stereo window at the fractional frame x (relative to the
// window start) by the six-point spline; the window holds at least x + 4 frames. Only a window at
// the document's start reaches before its first frame, since every other stands behind its read
// position. Inline: the export reader calls it for every output frame.
[[gnu::always_inline]] inline TStereoValue StereoSpline(const float* window, double x) {
    const TSplinePoint point(x);
    return point.Frame < 2 ? StereoSplineAtStart(window, point)
                           : StereoSplineOf(window + 2 * (point.Frame - 2), point.Fraction);
}

// Renders count stereo frames into out: frame i is amp times the spline of the window at the
// document position positions[i], which the window (starting at document frame start) holds.
// Where the processor has wide vector units it computes two frames at once, with the same
// arithmetic as StereoSpline, value for value.
void RenderStereoSplines(const float* window, int64_t start, const double* positions, int32_t count,
                         double amp, float* out);
