#include "plugin/fixed_text.h"

#include "base/string_helpers.h"

#include <charconv>

std::string FixedText(double Value, int Decimals) {
    // Room for the largest double in fixed notation (309 digits) with its sign and decimals.
    char buffer[512];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, Decimals);
    if (error != std::errc()) {
        return {};
    }
    std::string text(buffer, end);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string FormatTrimmed(double Value) {
    return TrimFloatZeros(FixedText(Value, 2));
}
