/*
 * Checks the conversions between numbers and text: lenient parsing, zero padding, digit grouping
 * and the character filters for input fields. The parsers return 0 for text they cannot read, so a
 * caller cannot tell a bad text from a real zero. The filters look at characters alone, and text
 * that passes them may still fail to parse.
 */
#include <gtest/gtest.h>

#include "base/number_text.h"

TEST(NumberTextTest, SafeStrToIntAcceptsOnlyWholeIntegers) {
    // A "$" marks hexadecimal, after an optional sign. All 32 bits may be used, so "$FFFFFFFF"
    // wraps to -1, but the decimal 2147483648 is one too many for the type and gives 0. Spaces are
    // not trimmed here, unlike in SafeStrToFloat.
    const std::pair<const char*, int> cases[] = {{"-7", -7},
                                                 {"+12", 12},
                                                 {"12a", 0},
                                                 {"", 0},
                                                 {"-", 0},
                                                 {"$1F", 31},
                                                 {"-$10", -16},
                                                 {"$FFFFFFFF", -1},
                                                 {"2147483647", 2147483647},
                                                 {"-2147483648", INT32_MIN},
                                                 {"2147483648", 0},
                                                 {" 5", 0},
                                                 {"1.5", 0},
                                                 {"--1", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(SafeStrToInt(text), value) << text;
}

TEST(NumberTextTest, SafeStrToFloatTrimsAndHoldsSinglePrecision) {
    EXPECT_EQ(SafeStrToFloat("  2.5 "), 2.5f);
    // The result is the float nearest to 0.1; comparing with the double 0.1 would fail.
    EXPECT_EQ(SafeStrToFloat("0.1"), 0.1f);
    EXPECT_EQ(SafeStrToFloat("-1e3"), -1000.0f);
    EXPECT_EQ(SafeStrToFloat("+3"), 3.0f);
    EXPECT_EQ(SafeStrToFloat("abc"), 0.0f);
    EXPECT_EQ(SafeStrToFloat("   "), 0.0f);
    // A comma is no decimal separator; the whole text is refused instead of being read as 1.
    EXPECT_EQ(SafeStrToFloat("1,5"), 0.0f);
}

TEST(NumberTextTest, PaddedAndGroupedNumbers) {
    EXPECT_EQ(IntToStrZero(7, 3), "007");
    // Padding applies to numbers from zero up; -7 comes back without zeros, and 1234 is not cut to
    // the width of 3.
    EXPECT_EQ(IntToStrZero(-7, 3), "-7");
    EXPECT_EQ(IntToStrZero(1234, 3), "1234");
    EXPECT_EQ(IntToStrZero(0, 0), "0");
}

// The mask "0,000,000": seven digits at least, zero-padded, grouped in threes.
TEST(NumberTextTest, ThousandsMask) {
    const struct {
        int64_t n;
        const char* text;
    } cases[] = {
        {0, "0,000,000"},
        {7, "0,000,007"},
        {999, "0,000,999"},
        {1000, "0,001,000"},
        {1234, "0,001,234"},
        {624000, "0,624,000"},
        {999999, "0,999,999"},
        {1000000, "1,000,000"},
        {9999999, "9,999,999"},
        {10000000, "10,000,000"},
        {123456789, "123,456,789"},
        {1234567890, "1,234,567,890"},
        {8589934592, "8,589,934,592"},
        {-1234, "-0,001,234"},
        {INT32_MIN, "-2,147,483,648"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatThousands(c.n), c.text) << c.n;
}

TEST(NumberTextTest, CharacterFilters) {
    EXPECT_EQ(RemoveChar("a b  c", ' '), "abc");
    // Empty and half-typed texts pass, because the order and number of the signs are not checked.
    EXPECT_TRUE(IsIntegerText("--1"));
    EXPECT_TRUE(IsIntegerText(""));
    EXPECT_FALSE(IsIntegerText("1.0"));
    EXPECT_TRUE(IsFloatText("1.2.3"));
    // SafeStrToFloat reads an exponent, but this filter refuses the letter.
    EXPECT_FALSE(IsFloatText("1e3"));
    EXPECT_TRUE(IsPercentText("50%"));
    // The percent filter admits no minus sign, unlike the integer one.
    EXPECT_FALSE(IsPercentText("-5%"));
    // Note characters are the letters A to G in both cases, digits, "#" and "-"; a space is
    // refused although note names contain one.
    for (char c : std::string("#-0123456789ABCDEFGabcdefg"))
        EXPECT_TRUE(IsNoteChar(c)) << c;
    for (char c : std::string("Hh .+"))
        EXPECT_FALSE(IsNoteChar(c)) << c;
    EXPECT_TRUE(IsFloatChar('.'));
    EXPECT_FALSE(IsIntChar('.'));
    EXPECT_FALSE(IsDigitChar('-'));
}
