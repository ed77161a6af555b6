/*
 * Resolves stored colour values to plain RGB, looking system colours up in a fixed table so that
 * the result does not depend on the desktop.
 */
#include "base/color_value.h"

#include <array>

namespace {

// The classic desktop scheme, by system colour index (scroll bar, background, active caption...).
constexpr std::array<TColor, 31> kSystemColors = {
    RGBColor(212, 208, 200), RGBColor(58, 110, 165),  RGBColor(10, 36, 106),   RGBColor(128, 128, 128),
    RGBColor(212, 208, 200), RGBColor(255, 255, 255), RGBColor(0, 0, 0),       RGBColor(0, 0, 0),
    RGBColor(0, 0, 0),       RGBColor(255, 255, 255), RGBColor(212, 208, 200), RGBColor(212, 208, 200),
    RGBColor(128, 128, 128), RGBColor(10, 36, 106),   RGBColor(255, 255, 255), RGBColor(212, 208, 200),
    RGBColor(128, 128, 128), RGBColor(128, 128, 128), RGBColor(0, 0, 0),       RGBColor(212, 208, 200),
    RGBColor(255, 255, 255), RGBColor(64, 64, 64),    RGBColor(212, 208, 200), RGBColor(0, 0, 0),
    RGBColor(255, 255, 225), RGBColor(181, 181, 181), RGBColor(0, 0, 128),     RGBColor(166, 202, 240),
    RGBColor(192, 192, 192), RGBColor(49, 106, 197),  RGBColor(236, 233, 216)};

} // namespace

TColor ColorToRGB(TColor color) {
    if (color & 0x80000000u) {
        const auto index = color & 0xFF;
        // clBtnFace has index 15 and gives RGB(212, 208, 200); an index of 31 or more lies past
        // the table and gives black.
        return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
    }
    // Clears the high byte: 0x02FF0000 becomes 0x00FF0000, pure blue.
    return color & 0x00FFFFFFu;
}
