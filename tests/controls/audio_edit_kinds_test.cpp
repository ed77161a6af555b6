/*
 * Pins down how a numeric edit field behaves for each kind of value: the text shown for a number,
 * the limits and step sizes, the characters that may be typed, and the number read back from typed
 * text. The kind alone selects the rules, so the same text can be valid for one kind and refused
 * for another. Reading has three outcomes: a value, no value, or an exception.
 */
#include <gtest/gtest.h>
#include <stdexcept>

#include "controls/audio_edit_kinds.h"

TEST(AudioEditKinds, ShowValuesInTheirKind) {
    struct Case {
        TAudioEditKind kind;
        double value;
        const char* text;
    };
    // Tick and beat values are padded with zeros to three and two digits. Tempo is rounded to two
    // decimals, so 99.999 shows as 100.00. Note 60 is 5 * 12 + 0, hence "C 5". The large real
    // value must not switch to exponent form.
    const Case cases[] = {
        {aekTick, 7, "007"},
        {aekTempo, 120, "120.00"},
        {aekPercentage, 50, "50%"},
        {aekNote, 60, "C 5"},
        {aekBeat, 3, "03"},
        {aekReal, 0.5, "0.5"},
        {aekReal, 100000000, "100000000"},
        {aekInteger, 2.5, "2"},
        {aekLargePercentage, 1000, "1000%"},
        {aekTempo, 99.999, "100.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAudioEditValue(c.kind, c.value), c.text) << int(c.kind) << " " << c.value;
}

TEST(AudioEditKinds, RangesOfTheKinds) {
    EXPECT_EQ(AudioEditRange(aekBar).Max, 16834);
    EXPECT_EQ(AudioEditRange(aekController).Max, 127);
    EXPECT_EQ(AudioEditRange(aekWheel).Min, -8192);
    EXPECT_EQ(AudioEditRange(aekWheel).BigIncrement, 128);
    // A kind with SetsRange false brings no limits of its own.
    EXPECT_FALSE(AudioEditRange(aekNormal).SetsRange);
}

TEST(AudioEditKinds, TypedCharactersOfTheKinds) {
    EXPECT_TRUE(AcceptsAudioEditChar(aekNote, '#'));
    EXPECT_TRUE(AcceptsAudioEditChar(aekNote, 'g'));
    for (char c : {' ', 'x', 'H'})
        EXPECT_FALSE(AcceptsAudioEditChar(aekNote, c)) << c;
    EXPECT_TRUE(AcceptsAudioEditChar(aekReal, '.'));
    EXPECT_FALSE(AcceptsAudioEditChar(aekInteger, '.'));
    EXPECT_FALSE(AcceptsAudioEditChar(aekTick, '-'));
    // Backspace arrives as a character too, so it has to pass the filter even for kinds that take
    // digits only.
    EXPECT_TRUE(AcceptsAudioEditChar(aekTick, '\b'));
}

TEST(AudioEditKinds, ReadingTypedText) {
    EXPECT_EQ(ReadAudioEditText(aekReal, ".5"), 0.5);
    // Unfinished text gives nullopt, which differs from the 0.0 that malformed real text gives on
    // the next line.
    EXPECT_EQ(ReadAudioEditText(aekReal, "1."), std::nullopt);
    EXPECT_EQ(ReadAudioEditText(aekReal, "1.2.3"), 0.0); // not a number: 0
    EXPECT_EQ(ReadAudioEditText(aekReal, "-2.25"), -2.25);
    EXPECT_EQ(ReadAudioEditText(aekPercentage, "75%"), 75);
    EXPECT_EQ(ReadAudioEditText(aekPercentage, "-75"), std::nullopt);
    EXPECT_EQ(ReadAudioEditText(aekInteger, "12a"), std::nullopt);
    EXPECT_EQ(ReadAudioEditText(aekNote, "C 5"), 60);
    // A lone minus sign throws here instead of giving nullopt, so callers must be ready for both.
    // Tempo also throws on "1.2.3", where the real kind returns 0.
    EXPECT_THROW(ReadAudioEditText(aekInteger, "-"), std::invalid_argument);
    EXPECT_THROW(ReadAudioEditText(aekTempo, "1.2.3"), std::invalid_argument);
}
