/*
 * Drives the numeric field from one table that gives each kind its range, its display style and
 * its typing filter. Formatting and the character filter switch on the styles in the table row,
 * while reading a text switches on the kind itself. A new kind therefore needs an enum value, a
 * row at the same position and, if it is not a plain integer, a case in ReadAudioEditText. Ranges
 * are handed out but not applied here, so callers have to limit the values they read.
 */
#include "controls/audio_edit_kinds.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "base/music_names.h"
#include "base/number_text.h"
#include "dsp/numeric_helpers.h"

namespace {

enum class Shown : std::uint8_t { Shortest, Number, Note, Zero3, Zero2, TwoDecimals, Percent };
enum class Typed : std::uint8_t { Float, Int, Note, Digits };

// In range the values stand in the order SetsRange, Min, Max, BigIncrement. shown selects the
// formatter and typed the characters accepted; the two are independent, as aekTick shows
// zero-padded numbers but takes plain digits.
struct KindRow {
    TAudioEditRange range;
    Shown shown;
    Typed typed;
};

// aekBar ends at 16834, as the field always has.
constexpr std::array<KindRow, 20> kKinds = {{
    {{true, -100000000, 100000000, 10}, Shown::Shortest, Typed::Float}, // aekReal
    {{true, -2147483647, 2147483647, 12}, Shown::Number, Typed::Int},   // aekInteger
    {{true, -24, 127, 12}, Shown::Note, Typed::Note},                   // aekNote
    {{true, 0, 1919, 10}, Shown::Zero3, Typed::Digits},                 // aekTick
    {{true, 1, 16834, 16}, Shown::Number, Typed::Digits},               // aekBar
    {{true, 1, 99, 1}, Shown::Zero2, Typed::Digits},                    // aekBeat
    {{true, 1, 16, 4}, Shown::Number, Typed::Int},                      // aekChannel
    {{true, -8192, 8191, 128}, Shown::Number, Typed::Int},              // aekWheel
    {{true, 0, 16383, 127}, Shown::Number, Typed::Int},                 // aekRPNorNRPN
    {{true, 0, 127, 10}, Shown::Number, Typed::Int},                    // aekController
    {{true, 0, 16383, 127}, Shown::Number, Typed::Int},                 // aekLargeController
    {{true, 0, 16383, 127}, Shown::Number, Typed::Int},                 // aekPatchBank
    {{true, 10, 255, 10}, Shown::TwoDecimals, Typed::Float},            // aekTempo
    {{true, 1, 200, 10}, Shown::Percent, Typed::Digits},                // aekPercentage
    {{true, -256, 255, 12}, Shown::Number, Typed::Int},                 // aekAudioCommon
    {{true, 1, 1000, 10}, Shown::Percent, Typed::Digits},               // aekLargePercentage
    {{true, 0, 500, 10}, Shown::Number, Typed::Digits},                 // aekScaleVel
    {{true, 1, 16, 2}, Shown::Number, Typed::Digits},                   // aekCtrlPrecision
    {{false, 0, 0, 10}, Shown::Number, Typed::Int},                     // aekNormal
    {{true, 0, 16, 4}, Shown::Number, Typed::Int},                      // aekInChannel
}};

const KindRow& Row(TAudioEditKind kind) {
    // The kind is the index, so rows must keep the order of TAudioEditKind. at() throws
    // std::out_of_range for a value past the last row.
    return kKinds.at(kind);
}

std::string Chars(double value, std::chars_format format, std::optional<int> precision = std::nullopt) {
    char buffer[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double, so
    // 0.1 stays "0.1". With precision 2, 120.5 becomes "120.50".
    const auto result = precision ? std::to_chars(buffer, buffer + sizeof buffer, value, format, *precision)
                                  : std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return std::string(buffer, result.ptr);
}

double ToDouble(const std::string& text) {
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    // The whole text must be used up: "12x" stops at the x and throws, as does a number outside
    // the range of a double.
    if (ec != std::errc() || end != last)
        throw std::invalid_argument("not a number: " + text);
    return value;
}

double ToInteger(const std::string& text) {
    const auto value = ParseInteger(text);
    if (!value)
        throw std::invalid_argument("not an integer: " + text);
    return *value;
}

} // namespace

TAudioEditRange AudioEditRange(TAudioEditKind kind) {
    return Row(kind).range;
}

std::string FormatAudioEditValue(TAudioEditKind kind, double value) {
    // The whole-number styles use this rounded value; Shortest and TwoDecimals format the original
    // so that its fraction survives.
    const int rounded = RoundToInt(value);
    switch (Row(kind).shown) {
    case Shown::Shortest:
        return Chars(value, std::chars_format::fixed);
    case Shown::Note:
        return MidiNoteToName(rounded);
    case Shown::Zero3:
        return IntToStrZero(rounded, 3);
    case Shown::Zero2:
        return IntToStrZero(rounded, 2);
    case Shown::TwoDecimals:
        return Chars(value, std::chars_format::fixed, 2);
    case Shown::Percent:
        return std::to_string(rounded) + "%";
    case Shown::Number:
        break;
    }
    return std::to_string(rounded);
}

bool AcceptsAudioEditChar(TAudioEditKind kind, char c) {
    if (c == '\b')
        return true;
    const bool digit = c >= '0' && c <= '9';
    switch (Row(kind).typed) {
    case Typed::Float:
        return digit || c == '-' || c == '.';
    case Typed::Int:
        return digit || c == '-';
    case Typed::Note:
        return digit || c == '-' || c == '#' || (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g');
    case Typed::Digits:
        // Digits takes no minus sign, which fits its rows: none of them has a minimum below 0.
        break;
    }
    return digit;
}

std::optional<double> ReadAudioEditText(TAudioEditKind kind, const std::string& text) {
    switch (kind) {
    case aekReal: {
        if (!IsFloatText(text))
            return std::nullopt;
        // ".5" is read as "0.5". A lone "." is not extended, so the test below leaves it alone, as
        // it does "1.", which may still be awaiting its decimals.
        const std::string full = text.size() > 1 && text[0] == '.' ? "0" + text : text;
        if (!full.empty() && full.back() == '.')
            return std::nullopt;
        try {
            return ToDouble(full);
        } catch (const std::invalid_argument&) {
            // A text that passes IsFloatText but gives no number counts as 0 for this kind; for
            // aekTempo the same failure reaches the caller as an exception.
            return 0.0;
        }
    }
    case aekTempo:
        if (!IsFloatText(text))
            return std::nullopt;
        return ToDouble(text);
    case aekNote:
        return MidiNameToNote(text);
    case aekPercentage:
    case aekLargePercentage:
        if (!IsPercentText(text))
            return std::nullopt;
        // The sign that FormatAudioEditValue appends has to go before parsing, so "50%" and "50"
        // both give 50.
        return ToInteger(RemoveChar(text, '%'));
    default:
        if (!IsIntegerText(text))
            return std::nullopt;
        return ToInteger(text);
    }
}
