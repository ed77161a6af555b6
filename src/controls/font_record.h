#pragma once

#include <cstdint>
#include <string>

// A font as the program stores and passes it: face name, size in points, colour (red in the low
// byte), style bits (1 bold, 2 italic, 4 underline, 8 strike-out: fsBold to fsStrikeOut of the
// drawing helpers, which also turn the record into a Qt font) and character set.
struct TFont {
    std::string Name = "MS Sans Serif";
    int Size = 8;
    std::uint32_t Color = 0;
    std::uint8_t Style = 0;
    std::uint8_t Charset = 1;

    bool operator==(const TFont&) const = default;
};
