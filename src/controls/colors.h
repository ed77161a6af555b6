#pragma once

#include "base/color_value.h"

class QColor;

// The painter's colour of a colour, system colours resolved as ColorToRGB does.
QColor ToQColor(TColor color);
