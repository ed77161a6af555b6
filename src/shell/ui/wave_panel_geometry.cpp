/*
 * Splits a panel's client area into wave, level and ruler rectangles and converts between frames
 * and pixel columns. Layout must run before Zoom, which derives the scales from the wave width,
 * and both before the conversions. The view's first frame is not stored but passed to each
 * conversion.
 */
#include "shell/ui/wave_panel_geometry.h"

#include <algorithm>
#include <cmath>

int64_t RoundFrames(double value) {
    return static_cast<int64_t>(std::llrint(value));
}

void TWavePanelGeometry::Layout(int clientWidth, int clientHeight, int border, bool showPosition,
                                int textWidth, int textHeight) {
    Wave = {border, border, clientWidth - border, clientHeight - border};
    if (showPosition) {
        Wave.Right -= textWidth + 8;
        Wave.Bottom -= textHeight + 14;
    }
    // Without showPosition, Level and Ruler come out inverted, so they are meaningful only with
    // it.
    Level = {Wave.Right + 2 * border + 2, Wave.Top, clientWidth - 2 * border - 2, Wave.Bottom};
    Ruler = {Wave.Left, Wave.Bottom + 4, clientWidth - 2 * border, clientHeight - 2 * border};
}

void TWavePanelGeometry::Zoom(int64_t frameCount, float horzZoom) {
    VisibleFrames = horzZoom > 0 ? RoundFrames(static_cast<double>(frameCount) / horzZoom) : 0;
    if (VisibleFrames > 0 && WaveWidth() > 0) {
        PixelsPerFrame = static_cast<double>(WaveWidth()) / static_cast<double>(VisibleFrames);
        FramesPerPixel = static_cast<double>(VisibleFrames) / WaveWidth();
    } else {
        // An empty file, a zoom of 0 or a wave area without width ends here; FrameToX then maps
        // every frame to Wave.Left.
        PixelsPerFrame = 0;
        FramesPerPixel = 0;
    }
}

int32_t TWavePanelGeometry::FrameToX(int64_t frame, int64_t position) const {
    const double x = Wave.Left + static_cast<double>(frame - position) * PixelsPerFrame;
    // The limit keeps far-off frames within the 32-bit range before the cast.
    return static_cast<int32_t>(RoundFrames(std::clamp(x, -1e9, 1e9)));
}

int32_t TWavePanelGeometry::EdgeToX(int64_t frame, int64_t position) const {
    return std::clamp(FrameToX(frame, position), Wave.Left, Wave.Right);
}

int64_t TWavePanelGeometry::XToFrame(int32_t x, int64_t position, int64_t frameCount) const {
    const int width = WaveWidth();
    if (width <= 0)
        return std::min(position, frameCount);
    const int32_t a = std::clamp(x - Wave.Left, 0, width);
    // With position 1000, 25000 visible frames and 500 columns, column 100 gives 1000 + 5000 =
    // 6000.
    const int64_t frame = position + RoundFrames(static_cast<double>(VisibleFrames) * a / width);
    return std::min(frame, frameCount);
}
