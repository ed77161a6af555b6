#pragma once

#include <QFont>
#include <cstdint>
#include <string>

// Font style bits as the program stores them.
enum : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The logical font record the program builds its fonts from: a negative height is the
// character height in pixels.
struct TLogFont {
    int Height = 0;
    int Width = 0;
    int Escapement = 0;
    int Orientation = 0;
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::uint8_t CharSet = 0;
    std::uint8_t OutPrecision = 0;
    std::uint8_t ClipPrecision = 0;
    std::uint8_t Quality = 0;
    std::uint8_t PitchAndFamily = 0;
    std::string FaceName;
};

// The program lays text out for a 96 pixel-per-inch screen whatever the display says.
int GetScreenLogPixelsY();

// The installed family that stands for a font name of the program's dialogs and themes:
// metric-compatible Liberation fonts for Arial, Times New Roman and Courier New, Liberation Sans
// for Trebuchet MS, DejaVu Sans Condensed for Tahoma, DejaVu Sans for the other desktop fonts;
// any other name is kept.
QString MapFontFamily(const std::string& name);

// Height -size * 96 / 72 (rounded), weight 700 for bold, face name cut at 31 characters.
void FontToLogFont(const std::string& name, int size, std::uint8_t style, std::uint8_t charset,
                   TLogFont& logFont);

// A font made from the same record, for the painter.
QFont CreateFontHandle(const std::string& name, int size, std::uint8_t style, std::uint8_t charset);
QFont FontFromLogFont(const TLogFont& logFont);
