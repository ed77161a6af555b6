/*
 * Converts text between UTF-8 and Windows-1252 character by character, using one table for both
 * directions: CharOf indexes it by byte, ByteOf searches it by character.
 */
#include "base/code_page.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <cstdint>

namespace {

// The characters of bytes 0x80 to 0x9F; the five unassigned bytes stand for themselves.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CharOf(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t(byte);
}

char ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // U+20AC sits at index 0 and becomes byte 0x80; U+0080 is not in the table and becomes "?".
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

bool IsValidUtf8(const std::string& Text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is turned into a QString, so hasError means something
    // only after this line.
    QString decoded = decoder(QByteArrayView(Text.data(), qsizetype(Text.size())));
    return !decoder.hasError();
}

std::string Utf8ToAnsi(const std::string& Text, int CodePageIndex) {
    // Index 129 counts as 1 and is converted; index 0 is returned unchanged.
    if (CodePageIndex % 128 != 1)
        return Text;
    std::string out;
    for (char32_t c : QString::fromUtf8(Text.data(), qsizetype(Text.size())).toUcs4())
        out += ByteOf(c);
    return out;
}

std::string AnsiToUtf8(const std::string& Text) {
    std::u32string chars;
    // The unsigned type keeps bytes from 0x80 up from turning negative.
    for (unsigned char byte : Text)
        chars += CharOf(byte);
    return QString::fromUcs4(chars.data(), qsizetype(chars.size())).toStdString();
}
