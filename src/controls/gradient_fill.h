#pragma once

#include <cstdint>

#include "controls/colors.h"
#include "controls/rect_helpers.h"

class QPainter;

enum TFillDirection : std::uint8_t {
    fdUp,
    fdDown,
    fdLeft,
    fdRight,
    fdRectOut,
    fdRectIn,
    fdHorizCenter,
    fdVertCenter,
    fdCircOut,
    fdCircIn,
    fdNWSE,
    fdNESW,
    fdSENW,
    fdSWNE,
    fdUright,
    fdULeft,
    fdUUp,
    fdUDown,
    fdRCMix,
    fdRCModulo,
    fdQuatro,
    fdDuo,
    fdLNE,
    fdLNW,
    fdUpDown,
    fdLeftRight,
    fdNone
};

// The red, green and blue of color1 and the signed channel differences color2 - color1.
void SplitColors(TColor color1, TColor color2, int& r1, int& g1, int& b1, int& dR, int& dG, int& dB);

// Fills rect with a gradient in style from the painter's brush colour to color2 (the two swap
// roles for fdDown, fdRight, fdRectOut and fdCircOut). Every style paints at most 256 steps and
// stays inside rect; the painter's brush and pen are left as they were.
void GradientFill(QPainter& painter, const TRect& rect, TFillDirection style, TColor color2);
