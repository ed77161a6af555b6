#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The value kinds of the numeric field: each sets the range, the large step, how the value is
// shown and which characters may be typed.
enum TAudioEditKind : std::uint8_t {
    aekReal,
    aekInteger,
    aekNote,
    aekTick,
    aekBar,
    aekBeat,
    aekChannel,
    aekWheel,
    aekRPNorNRPN,
    aekController,
    aekLargeController,
    aekPatchBank,
    aekTempo,
    aekPercentage,
    aekAudioCommon,
    aekLargePercentage,
    aekScaleVel,
    aekCtrlPrecision,
    aekNormal,
    aekInChannel
};

struct TAudioEditRange {
    bool SetsRange = true; // aekNormal keeps the range it has
    double Min = 0;
    double Max = 0;
    double BigIncrement = 10;
};

TAudioEditRange AudioEditRange(TAudioEditKind kind);

// The text of value in kind: "007" for an aekTick of 7, "120.00" for an aekTempo of 120, "50%"
// for an aekPercentage of 50, "C 5" for an aekNote of 60. Numbers use "." whatever the locale.
std::string FormatAudioEditValue(TAudioEditKind kind, double value);

// Whether c may be typed into a field of kind (backspace always may).
bool AcceptsAudioEditChar(TAudioEditKind kind, char c);

// The value a typed text gives: nothing when the text is to be left alone (an aekReal text
// ending in ".", or a text with characters of another kind). Throws std::invalid_argument when
// the text cannot be read; the field then keeps the value it had.
std::optional<double> ReadAudioEditText(TAudioEditKind kind, const std::string& text);
