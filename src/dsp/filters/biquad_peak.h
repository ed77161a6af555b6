#pragma once

// The largest gain over all frequencies of the biquad y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2:
// infinity when a pole lies on or outside the unit circle, so that the section rings on or grows
// by itself. A loop that holds the section stays below unity while its other gains times this
// stay below one. Exact for ordinary sections; a resonance as sharp as Q 1000 a few hertz above
// 0 Hz comes out up to 2 parts in 10000 low.
double BiquadPeakGain(double b0, double b1, double b2, double a1, double a2);
