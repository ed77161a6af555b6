#include "controls/font_helpers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "controls/mul_div.h"

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

int GetScreenLogPixelsY() {
    return 96;
}

// Each face goes to an installed family of about its width: panel captions and
// value fields are placed for the original faces and a wider family clips them. Trebuchet MS
// takes Liberation Sans, the widest family in which every caption of the effect editors still
// fits (DejaVu Sans runs panel captions under the fields beside them); Verdana takes DejaVu Sans,
// which was drawn to about its widths, and Tahoma, Verdana's narrow sibling, DejaVu Sans's own
// narrow cut.
QString MapFontFamily(const std::string& name) {
    static const std::array<std::pair<const char*, const char*>, 9> kMap = {{
        {"arial", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"tahoma", "DejaVu Sans Condensed"},
        {"verdana", "DejaVu Sans"},
        {"ms sans serif", "DejaVu Sans"},
        {"small fonts", "DejaVu Sans"},
        {"trebuchet ms", "Liberation Sans"},
        {"ms shell dlg", "DejaVu Sans"},
    }};
    const std::string key = Lower(name);
    for (const auto& [from, to] : kMap)
        if (key == from)
            return QString::fromLatin1(to);
    return QString::fromStdString(name);
}

void FontToLogFont(const std::string& name, int size, std::uint8_t style, std::uint8_t charset,
                   TLogFont& logFont) {
    logFont = TLogFont{};
    logFont.Height = -MulDiv(size, GetScreenLogPixelsY(), 72);
    logFont.Weight = style & fsBold ? 700 : 400;
    logFont.Italic = style & fsItalic;
    logFont.Underline = style & fsUnderline;
    logFont.StrikeOut = style & fsStrikeOut;
    logFont.CharSet = charset;
    logFont.FaceName = name.substr(0, 31);
}

QFont FontFromLogFont(const TLogFont& logFont) {
    QFont font(MapFontFamily(logFont.FaceName));
    font.setPixelSize(std::max(1, std::abs(logFont.Height)));
    font.setWeight(logFont.Weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(logFont.Italic);
    font.setUnderline(logFont.Underline);
    font.setStrikeOut(logFont.StrikeOut);
    return font;
}

QFont CreateFontHandle(const std::string& name, int size, std::uint8_t style, std::uint8_t charset) {
    TLogFont logFont;
    FontToLogFont(name, size, style, charset, logFont);
    return FontFromLogFont(logFont);
}
