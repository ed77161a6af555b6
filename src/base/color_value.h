#pragma once

#include <cstdint>

// A colour value as the program stores it: red in the low byte, then green, then blue. A value
// with the top bit set names a system colour by its index in the low byte instead.
using TColor = std::uint32_t;

constexpr TColor RGBColor(int r, int g, int b) {
    return static_cast<TColor>(r & 0xFF) | static_cast<TColor>(g & 0xFF) << 8 |
           static_cast<TColor>(b & 0xFF) << 16;
}
constexpr int RedOf(TColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(TColor c) {
    return static_cast<int>(c >> 8 & 0xFF);
}
constexpr int BlueOf(TColor c) {
    return static_cast<int>(c >> 16 & 0xFF);
}

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
// System colours of buttons, resolved by ColorToRGB.
constexpr TColor clBtnFace = 0x80000000u | 15;
constexpr TColor clBtnShadow = 0x80000000u | 16;
constexpr TColor clBtnHighlight = 0x80000000u | 20;

// The plain RGB value of a colour: system colours are resolved to the classic desktop scheme
// (the program's look does not follow the desktop theme); other values lose their high byte.
TColor ColorToRGB(TColor color);

// 0xAARRGGBB for QImage and QColor.
constexpr std::uint32_t ColorToQRgb(TColor c) {
    return 0xFF000000u | static_cast<std::uint32_t>(RedOf(c)) << 16 |
           static_cast<std::uint32_t>(GreenOf(c)) << 8 | static_cast<std::uint32_t>(BlueOf(c));
}
constexpr TColor QRgbToColor(std::uint32_t rgb) {
    return RGBColor(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                    static_cast<int>(rgb & 0xFF));
}
