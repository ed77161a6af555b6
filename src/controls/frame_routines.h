#pragma once

#include "controls/colors.h"
#include "controls/rect_helpers.h"

class QPainter;

// count nested bevel rings, ring i inset by i: left and top edges in light, right and bottom
// edges in shadow. Lines end one pixel before their end point, so a ring covers exactly the
// border pixels of its rectangle: light owns the top-left and bottom-left corners, shadow the
// top-right and bottom-right ones. Nothing is drawn for a count of 0 or less.
void DrawFrame3D(QPainter& painter, const TRect& rect, TColor light, TColor shadow, int count);
void DrawDCFrame3D(QPainter& painter, const TRect& rect, TColor light, TColor shadow, int count);

// A one-pixel outline along rect's edge, then count bevel rings inside it. The painter's pen is
// left as it was.
void DrawBorderedFrame3D(QPainter& painter, const TRect& rect, TColor outline, TColor light, TColor shadow,
                         int count);
