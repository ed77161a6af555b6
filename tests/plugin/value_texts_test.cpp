/*
 * Checks the text a parameter value shows for its kind, mostly through tables of TextCase rows
 * that TextOf feeds to ParamValueToText. The rows cover units, empty ranges, curves and named
 * choices; separate tests cover kinds without a text and the length limit. The run needs a C
 * locale with a decimal comma, since only then does a point in the results prove that they ignore
 * the locale.
 */
#include "base/music_names.h"
#include "plugin/fixed_text.h"
#include "plugin/param_value_text.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

struct TextCase {
    int32_t Kind;
    double Value;
    double Min;
    double Max;
    const char* Text; // what the value shows; "<kept>" when the caller's text stays
};

// Starts from a marker instead of an empty string, so a kind that leaves the text untouched can be
// told from one that sets it to empty.
std::string TextOf(const TextCase& c) {
    std::string text = "<kept>";
    ParamValueToText(c.Kind, text, c.Value, c.Min, c.Max);
    return text;
}

} // namespace

TEST(ValueTextTest, TheTestsRunUnderALocaleWithADecimalComma) {
    char number[16];
    // snprintf follows the C locale, so the comma proves which one is active; FixedText must still
    // write a point.
    std::snprintf(number, sizeof number, "%.1f", 2.5);
    EXPECT_STREQ(number, "2,5") << "without a German locale the value texts are not put to the test";
    EXPECT_EQ(FixedText(1.5, 2), "1.50");
    EXPECT_EQ(FixedText(-0.001, 2), "0.00") << "a value that rounds to zero has no sign";
}

TEST(ValueTextTest, NumbersShowWithTheirUnitsAndAPoint) {
    // Some kinds convert the value itself, others its position between Min and Max. Kind 21 shows
    // 125 as 12.50 ms, a tenth of the value, while kind 27 shows 75 of 0..100 as 150.00%, twice
    // the position.
    const TextCase cases[] = {
        {28, 69, 0, 127, "440.00 Hz"},
        {30, 64, 0, 127, "0.01 L"},
        {30, 127, 0, 127, "1.00 R"},
        {30, 0, 0, 127, "-1.00 L"},
        {31, 32767, 0, 32767, "1.00 R"},
        {8, 2.5, 0, 10, "2.5"},
        {8, 3.0, 0, 10, "3"},
        {25, 2.25, 0, 10, "2.25"},
        {5, 1, 0, 1, "Yes"},
        {5, 0.4, 0, 1, "No"},
        {19, 3, 0, 16, "-3/16"},
        {21, 125, 0, 1000, "12.50 ms"},
        {23, 0, 0, 10, "Inertia Off"},
        {24, -7, -24, 24, "-7 semiTones"},
        {27, 75, 0, 100, "150.00%"},
        {32, 32, 0, 64, "50.00%"},
        {34, 25, 0, 50, "50.00%"},
        {49, 2500, 0, 20000, "2.50 khz"},
        {53, -50, -100, 100, "-50.00%"},
        {56, 3, 0, 10, "8.00"},
        {59, 64, 0, 128, "0.500"},
        {60, 0, 0, 128, "-1.000"},
        {61, 128, 0, 128, "2.000"},
        {63, -64, -64, 64, "Off"},
        {63, 64, -64, 64, "Tie"},
        {63, 12, -64, 64, "12"},
        {72, 0, -12000, 8000, "1.000"},
        {83, 1500, 0, 2000, "1.500"},
        {100, 509, 0, 1000, "1.01"},
        {100, 1000, 0, 1000, "Tie"},
        {100, 4, 0, 1000, "x1.0"},
        {109, -1, -1, 16, "Off"},
        {110, 99, -100, 100, "Over"},
        {112, 30, 0, 100, "4"},
        {112, 7, 0, 100, "1.Decay"},
        {112, 25, 0, 100, "32.Decay"},
        {122, -500, -1000, 1000, "-0.250"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TextOf(c), c.Text) << "kind " << c.Kind << " of " << c.Value;
    }
}

TEST(ValueTextTest, EmptyRangesShowAZeroFraction) {
    // With Min equal to Max the position would be 0 divided by 0, so it counts as 0. Kind 60 shows
    // twice the position less one, hence -1.000, and kinds 90 and 97 stay at the lower bound, 5.
    const TextCase cases[] = {
        {27, 5, 5, 5, "0.00%"}, {34, 5, 5, 5, "0.00%"}, {59, 5, 5, 5, "0.000"}, {60, 5, 5, 5, "-1.000"},
        {61, 5, 5, 5, "0.000"}, {90, 5, 5, 5, "5"},     {97, 5, 5, 5, "5"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TextOf(c), c.Text) << "kind " << c.Kind;
    }
}

TEST(ValueTextTest, CurvedKindsShapeThePositionInTheRange) {
    // A range of 0..100 makes the result read as a percentage of the range. At position 0.5, kinds
    // 90 to 92 give its second, third and fourth power (0.25, 0.125, 0.0625), and kinds 93 to 95
    // give one minus those.
    const TextCase cases[] = {
        {90, 50, 0, 100, "25"},    {91, 50, 0, 100, "12.5"},  {92, 50, 0, 100, "6.25"},
        {93, 50, 0, 100, "75"},    {94, 50, 0, 100, "87.5"},  {95, 50, 0, 100, "93.75"},
        {96, 75, 0, 100, "62.5"},  {97, 25, 0, 100, "43.75"}, {98, 25, 0, 100, "12.5"},
        {99, 75, 0, 100, "93.75"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TextOf(c), c.Text) << "kind " << c.Kind << " of " << c.Value;
    }
}

TEST(ValueTextTest, EnumeratedKindsNameTheirChoices) {
    InitChordTable();
    // Values outside the list end in different ways: kind 12 at 120 clears the text, kind 11 at 2
    // keeps the caller's, and kind 52 at 9 still shows a name.
    const TextCase cases[] = {
        {12, 119, 0, 119, "SinMulti2"}, {12, 120, 0, 119, ""},       {38, 1, 0, 34, "Pulsewidth"},
        {39, 50, 0, 50, "LPLow4"},      {52, 9, 0, 3, "None"},       {67, 0, 0, 15, ""},
        {44, -2, -7, 7, "B-Flat"},      {76, 1, 0, 10, "major"},     {76, 100000, 0, 10, ""},
        {77, 1, 0, 45, "Up"},           {78, -8, -8, 7, "Default"},  {11, 1, 0, 1, "On"},
        {11, 2, 0, 1, "<kept>"},        {15, 0, 0, 9, "<kept>"},     {15, 9, 0, 9, "High Shelf"},
        {50, 5, 0, 1, "???"},           {54, 3, 0, 1, "Do Not Use"}, {55, 2, 0, 1, ""},
        {57, 7, 1, 4, "RND"},           {86, 4, 4, 11, "16"},        {111, 14, 0, 14, "14"},
        {116, 17, 0, 17, "Tick.4096"},  {124, 7, 0, 7, "Alt 8"},     {125, 16, 0, 16, "PContXYZ"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TextOf(c), c.Text) << "kind " << c.Kind << " of " << c.Value;
    }
    // Reached even after a mismatch, because EXPECT does not leave the test, so the table does not
    // stay filled for later tests.
    ClearChordTable();
}

TEST(ValueTextTest, KindsWithoutATextKeepTheCallersText) {
    // Takes numbers from below, between and above the kinds that do have a text.
    for (const int32_t kind : {0, 4, 35, 108, 126, 1000, -5}) {
        EXPECT_EQ(TextOf({kind, 1, 0, 1, ""}), "<kept>") << kind;
    }
}

TEST(ValueTextTest, TextsAreCutAtTwentyCharacters) {
    // Written out, 1e30 has 31 digits before the point, well over the limit.
    EXPECT_EQ(TextOf({37, 1e30, 0, 1, ""}).size(), 20u);
}
