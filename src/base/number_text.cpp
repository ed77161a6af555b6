/*
 * Converts numbers to and from text and tests the characters of number fields. ParseInteger is the
 * strict reader that reports failure, and SafeStrToInt turns that failure into 0. The character
 * tests build on one another, from digits to integers to decimals and notes. They look at single
 * characters only, so a text that passes IsIntegerText can still be refused by ParseInteger.
 */
#include "base/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

std::optional<int> ParseInteger(const std::string& s) {
    std::size_t pos = 0;
    const bool negative = !s.empty() && s[0] == '-';
    // The sign is stepped over here because from_chars accepts none for an unsigned type; a second
    // sign, as in "--1", is therefore refused.
    if (!s.empty() && (s[0] == '-' || s[0] == '+'))
        ++pos;
    int base = 10;
    if (pos < s.size() && s[pos] == '$') {
        base = 16;
        ++pos;
    }
    if (pos == s.size())
        return std::nullopt;
    // Wider than the result, so that a number just beyond 32 bits is read whole and then refused
    // by the limit.
    std::uint64_t value = 0;
    const char* first = s.data() + pos;
    const char* last = s.data() + s.size();
    const auto [end, ec] = std::from_chars(first, last, value, base);
    // Comparing end with last refuses trailing characters, as in "12a".
    if (ec != std::errc() || end != last)
        return std::nullopt;
    // Hexadecimal texts give the 32-bit pattern ("$FFFFFFFF" is -1); decimal ones must fit.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (value > limit)
        return std::nullopt;
    std::int64_t v = base == 16 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(value))
                                : static_cast<std::int64_t>(value);
    // Negated in 64 bits, because the magnitude of "-2147483648" does not fit an int until it has
    // its sign.
    if (negative)
        v = -v;
    return static_cast<int>(v);
}

int SafeStrToInt(const std::string& s) {
    return ParseInteger(s).value_or(0);
}

float SafeStrToFloat(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return 0.0f;
    const auto e = s.find_last_not_of(" \t\r\n");
    std::string t = s.substr(b, e - b + 1);
    // from_chars does not accept a leading plus sign.
    if (t[0] == '+')
        t.erase(0, 1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size())
        return 0.0f;
    return static_cast<float>(value);
}

std::string IntToStrZero(int n, int width) {
    std::string s = std::to_string(n);
    // The length test also keeps the unsigned subtraction below from wrapping round. For example,
    // 7 at width 3 becomes "007".
    if (n >= 0 && static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

std::string FormatThousands(int64_t n) {
    const bool negative = n < 0;
    // The magnitude in unsigned arithmetic, which also holds that of the most negative value.
    std::string digits = std::to_string(negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n));
    if (digits.size() < 7)
        digits.insert(0, 7 - digits.size(), '0');
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits still to come, itself included, are a
        // multiple of three: "12345678" gets them at i = 2 and i = 5, giving "12,345,678".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string RemoveChar(const std::string& s, char c) {
    std::string out = s;
    // std::remove only moves the kept characters forward; erase then cuts off the leftover tail.
    out.erase(std::remove(out.begin(), out.end(), c), out.end());
    return out;
}

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}
bool IsIntChar(char c) {
    return c == '-' || IsDigitChar(c);
}
bool IsFloatChar(char c) {
    return c == '.' || IsIntChar(c);
}
bool IsNoteChar(char c) {
    return c == '#' || IsIntChar(c) || (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g');
}

bool IsIntegerText(const std::string& s) {
    return std::all_of(s.begin(), s.end(), IsIntChar);
}
bool IsPercentText(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '%' || IsDigitChar(c); });
}
bool IsFloatText(const std::string& s) {
    return std::all_of(s.begin(), s.end(), IsFloatChar);
}
