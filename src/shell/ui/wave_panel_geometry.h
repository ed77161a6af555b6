#pragma once

#include <cstdint>

#include "controls/rect_helpers.h"

// Where a waveform panel draws what, and how its frames map onto pixels. Frames are 64-bit.
struct TWavePanelGeometry {
    TRect Wave;
    TRect Level;
    TRect Ruler;
    int64_t VisibleFrames = 0;
    double PixelsPerFrame = 0;
    double FramesPerPixel = 0;

    // Lays the rectangles out in a client area; with a ruler and level scale (showPosition) the
    // wave area leaves room for the text extent of "1000.00" on its right and below it.
    void Layout(int clientWidth, int clientHeight, int border, bool showPosition, int textWidth,
                int textHeight);
    // The frames the wave area shows at a horizontal zoom (1 shows the whole file).
    void Zoom(int64_t frameCount, float horzZoom);

    int WaveWidth() const { return Wave.Right - Wave.Left; }
    // The column of a frame, for a view that starts at position.
    int32_t FrameToX(int64_t frame, int64_t position) const;
    // The same, kept inside the wave area (for the selection's edges).
    int32_t EdgeToX(int64_t frame, int64_t position) const;
    // The frame drawn at column x, never beyond frameCount.
    int64_t XToFrame(int32_t x, int64_t position, int64_t frameCount) const;
};

// Nearest integer, ties to even, for frame counts beyond the 32-bit range.
int64_t RoundFrames(double value);
