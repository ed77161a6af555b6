#pragma once

#include <cstdint>

#include "controls/colors.h"
#include "controls/rect_helpers.h"

class QImage;
class QPainter;

// Each channel multiplied by factor, rounded to nearest (ties to even) and clamped to 0..255.
// System colours are resolved first; the high byte of the colour is kept.
TColor ScaleColor(TColor color, float factor);

float PercentToFactor(int percent);

// Shade directions: 0 rows brightening downwards, 1 rows darkening downwards,
// 2 columns darkening to the right, 3 columns brightening to the right.
enum : std::uint8_t { kShadeUp = 0, kShadeDown = 1, kShadeRight = 2, kShadeLeft = 3 };

// Fills rect with one line per row (V, directions 0 and 1) or per column (H, directions 2 and 3),
// each in colour scaled by a factor that runs by amount over the lines. The image forms write
// pixels directly (clipped to the image); the painter forms draw through the painter.
void ShadeRectV(QImage& image, const TRect& rect, TColor color, float amount, std::uint8_t direction);
void ShadeRectH(QImage& image, const TRect& rect, TColor color, float amount, std::uint8_t direction);
void ShadeRectV(QPainter& painter, const TRect& rect, TColor color, float amount, std::uint8_t direction);
void ShadeRectH(QPainter& painter, const TRect& rect, TColor color, float amount, std::uint8_t direction);

// A signed gradient percentage: above 0 darkens towards the bottom (right), below 0 brightens
// towards it, 0 fills solid.
void ShadeFillV(QImage& image, const TRect& rect, TColor color, int gradient);
void ShadeFillH(QImage& image, const TRect& rect, TColor color, int gradient);
void ShadeFillV(QPainter& painter, const TRect& rect, TColor color, int gradient);
void ShadeFillH(QPainter& painter, const TRect& rect, TColor color, int gradient);

// The shaded lines on a painter, scaling the painter's brush colour; directions above 3 draw
// nothing. The painter's pen is left in the last line's colour.
void DrawShadeLines(QPainter& painter, const TRect& rect, std::uint8_t direction, float amount);
