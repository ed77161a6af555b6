/*
 * Checks small scalar math helpers against values worked out by hand. The rounding tests push
 * tables of input and expected result through one shared checker, so variants of an operation are
 * held to the same table. The power, level and range tests compare single calls, exactly where a
 * limit or special case decides the result and within a tolerance where rounding error is
 * expected. The tests share no state and can run in any order.
 */
#include "dsp/numeric_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct IntCase {
    double x;
    int32_t expected;
};

// The helper has to match int32_t(double) to be passed here. EXPECT rather than ASSERT lets the
// remaining rows run after a failure, and the message gives the input but not which variant of a
// loop failed.
void ExpectIntTable(int32_t (*f)(double), const char* name, std::initializer_list<IntCase> table) {
    for (const IntCase& c : table)
        EXPECT_EQ(f(c.x), c.expected) << name << "(" << c.x << ")";
}

// The ties tell the rounding modes apart: half away from zero would turn 2.5 into 3, while ties to
// even gives 2 and turns 3.5 into 4. The last two rows are the ends of the int32_t range, which a
// double holds exactly.
TEST(NumericHelpersRounding, RoundToIntTiesToEven) {
    for (auto* f : {RoundToInt, RoundToInt2, RoundToInt3})
        ExpectIntTable(f, "RoundToInt",
                       {{2.5, 2},
                        {3.5, 4},
                        {-2.5, -2},
                        {-3.5, -4},
                        {0.5, 0},
                        {1.5, 2},
                        {2.4999, 2},
                        {-0.0, 0},
                        {-0.5, 0},
                        {2147483647.0, 2147483647},
                        {-2147483648.0, INT32_MIN}});
}

// The row -2.9 separates truncation (-2) from floor (-3). The row 3.0 catches a shortcut that
// rounds x - 0.5 with ties to even, since 2.5 would become 2.
TEST(NumericHelpersRounding, TruncationTowardZero) {
    for (auto* f : {TruncInt, TruncInt2, FastTrunc, FastTrunc2})
        ExpectIntTable(f, "trunc",
                       {{2.9, 2},
                        {-2.9, -2},
                        {3.0, 3},
                        {-3.0, -3},
                        {2.7, 2},
                        {2.5, 2},
                        {3.5, 3},
                        {-2.5, -2},
                        {-3.5, -3},
                        {-0.0, 0},
                        {0.9999, 0},
                        {-0.9999, 0}});
}

TEST(NumericHelpersRounding, FracCarriesTheSignAndIsZeroForWholeNumbers) {
    struct {
        double x, expected;
    } table[] = {{3.0, 0.0}, {2.0, 0.0}, {-3.0, 0.0}, {-2.0, 0.0}, {-2.25, -0.25}, {2.25, 0.25}, {0.5, 0.5}};
    for (auto* f : {Frac, Frac2})
        for (const auto& c : table)
            EXPECT_EQ(f(c.x), c.expected) << c.x;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of a zero result needs signbit.
    EXPECT_TRUE(std::signbit(Frac(-0.0)));
    EXPECT_EQ(Frac(-0.0), 0.0);
}

TEST(NumericHelpersRounding, FloorInt) {
    ExpectIntTable(FloorInt, "FloorInt",
                   {{-2.25, -3}, {3.0, 3}, {-3.0, -3}, {2.0, 2}, {2.7, 2}, {-0.0, 0}, {-0.5, -1}, {0.5, 0}});
}

// The expected values are those of rounding x - 0.5 with ties to even: 3.0 becomes 2.5 and gives
// 2, while 2.0 becomes 1.5 and stays 2. Code that uses the result as an index must accept this
// lower neighbour.
TEST(NumericHelpersRounding, FastFloorGivesOneLessAtOddWholeNumbers) {
    for (auto* f : {FastFloor, FastFloor2})
        ExpectIntTable(f, "FastFloor",
                       {{2.7, 2},
                        {-2.3, -3},
                        {2.0, 2},
                        {3.0, 2},
                        {-2.0, -2},
                        {-3.0, -4},
                        {0.0, 0},
                        {-0.0, 0},
                        {1.0, 0},
                        {0.5, 0},
                        {-0.5, -1}});
    // The interpolation weight x - FastFloor(x) reaches 1.0 exactly at an odd whole number.
    EXPECT_EQ(3.0 - FastFloor2(3.0), 1.0);
    // An even whole number gives weight 0 instead, so both ends of the range 0 to 1 can occur.
    EXPECT_EQ(2.0 - FastFloor2(2.0), 0.0);
}

// The table matches adding 0.5 away from zero and then rounding ties to even: 2.2 becomes 2.7 and
// gives 3, 2.0 becomes 2.5 and stays 2, and 3.0 becomes 3.5 and gives 4.
TEST(NumericHelpersRounding, FastRoundUpMovesAwayFromZero) {
    ExpectIntTable(FastRoundUp, "FastRoundUp",
                   {{2.2, 3},
                    {-2.2, -3},
                    {2.0, 2},
                    {3.0, 4},
                    {-2.0, -2},
                    {-3.0, -4},
                    {0.0, 0},
                    {-0.0, 0},
                    {0.1, 1},
                    {-0.1, -1},
                    {2.5, 3},
                    {-2.5, -3}});
}

// Zero of either sign counts as negative, so a caller cannot use the result to detect zero.
TEST(NumericHelpersRounding, SignOfGivesMinusOneForZero) {
    EXPECT_EQ(SignOf(0.5), 1);
    EXPECT_EQ(SignOf(0.0), -1);
    EXPECT_EQ(SignOf(-0.0), -1);
    EXPECT_EQ(SignOf(-3.0), -1);
    EXPECT_EQ(SignOfSmall(1e-30), 1);
    EXPECT_EQ(SignOfSmall(0.0), -1);
}

TEST(NumericHelpersPowers, PowerPaths) {
    EXPECT_EQ(Power(-2, 3), -8.0);
    EXPECT_EQ(Power(0, 0), 1.0);
    EXPECT_EQ(Power(0, 2), 0.0);
    EXPECT_EQ(Power(2, -2), 0.25);
    EXPECT_NEAR(Power(2, 0.5), 1.41421356, 1e-8);
    // Computing exp(y * ln x) directly would give NaN here, because ln 0 is minus infinity and is
    // multiplied by 0.
    EXPECT_EQ(PowerExp(0, 0), 1.0);
    EXPECT_EQ(PowerExp(0, 3), 0.0);
    EXPECT_NEAR(PowerExp(2, 10), 1024.0, 1e-9);
    EXPECT_EQ(IntPower(3, 0), 1.0);
    EXPECT_EQ(IntPower(3, 5), 243.0);
    EXPECT_EQ(IntPower(2, -3), 0.125);
    // The exponent INT32_MIN has no positive counterpart in int32_t, so a plain negation would
    // overflow. Base 1 keeps the expected result at 1.
    EXPECT_EQ(IntPower(1, INT32_MIN), 1.0);
}

TEST(NumericHelpersPowers, LogarithmsAndTrigonometry) {
    EXPECT_EQ(Log2(8), 3.0);
    EXPECT_EQ(Log2Double(0.5), -1.0);
    EXPECT_NEAR(Log10(1000), 3.0, 1e-12);
    // The base comes first: 3 to the power 4 is 81.
    EXPECT_NEAR(LogN(3, 81), 4.0, 1e-12);
    double s = 0, c = 0;
    SinCos(M_PI / 6, s, c);
    EXPECT_NEAR(s, 0.5, 1e-15);
    EXPECT_NEAR(c, std::sqrt(3.0) / 2, 1e-15);
    EXPECT_EQ(Tan(0), 0.0);
    EXPECT_NEAR(Tan(M_PI / 4), 1.0, 1e-15);
    EXPECT_NEAR(Tan2(M_PI / 4), 1.0, 1e-15);
    EXPECT_NEAR(Cotan(M_PI / 4), 1.0, 1e-15);
    EXPECT_NEAR(Cotan2(M_PI / 3), 1 / std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(Sinh(1.0), std::sinh(1.0), 1e-15);
    // The true value is hugely negative, but the helper is expected to return 0 for such an
    // argument.
    EXPECT_EQ(Sinh(-1000.0), 0.0);
    EXPECT_NEAR(HyperbolicPart(0.25, 1.0), std::cosh(1.0), 1e-15);
    EXPECT_EQ(HyperbolicPart(0.25, -1000.0), 0.0);
}

TEST(NumericHelpersLevels, DecibelsAndGain) {
    // An amplitude of 0.0005 would be about -66 dB, and 0 would be minus infinity; both stop at
    // the floor of -60 dB.
    EXPECT_EQ(AmpToDB(0.0005f), -60.0f);
    EXPECT_EQ(AmpToDB(0.0f), -60.0f);
    EXPECT_EQ(AmpToDB(1.0f), 0.0f);
    EXPECT_NEAR(AmpToDB(0.001f), -60.0f, 1e-4);
    EXPECT_NEAR(AmpToDB(0.5f), -6.0206f, 1e-4);
    EXPECT_NEAR(DBToAmp(-6.0f), 0.501187f, 1e-6);
    EXPECT_EQ(DBToAmp(0.0f), 1.0f);
    // The curve spans 60 dB and carries the sign: 0.5 gives 10 to the power -1.5, about 0.0316.
    // Near 0 it would still give about 0.001, so inputs as small as 0.0005 are expected to give
    // exactly 0.
    EXPECT_EQ(ParamToGain(1.0), 1.0);
    EXPECT_NEAR(ParamToGain(0.5), 0.031623, 1e-6);
    EXPECT_EQ(ParamToGain(-1.0), -1.0);
    EXPECT_EQ(ParamToGain(0.0005), 0.0);
    EXPECT_EQ(ParamToGain(-0.0005), 0.0);
}

TEST(NumericHelpersLevels, Timecents) {
    EXPECT_EQ(SecondsToTimecents(1.0f), 0.0f);
    // Timecents are 1200 * log2(seconds), which has no finite value at 0 or below. The floor of
    // -13160 corresponds to about half a millisecond.
    EXPECT_EQ(SecondsToTimecents(0.0f), -13160.0f);
    EXPECT_EQ(SecondsToTimecents(-1.0f), -13160.0f);
    EXPECT_NEAR(SecondsToTimecents(2.0f), 1200.0f, 1e-3);
    EXPECT_EQ(MsToTimecents(0.0f), -13160.0f);
    EXPECT_NEAR(MsToTimecents(1000.0f), 0.0f, 1e-3);
    EXPECT_EQ(MsToTimecentsInt(2000.0f), 1200);
    EXPECT_NEAR(TimecentsToSeconds(1200.0f), 2.0f, 1e-6);
    EXPECT_NEAR(TimecentsToSeconds(-1200.0f), 0.5f, 1e-6);
    EXPECT_NEAR(TimecentsToMs(0.0f), 1000.0f, 1e-3);
}

TEST(NumericHelpersLevels, NotesAndFrequencies) {
    EXPECT_NEAR(NoteToFrequency(69), 440.0, 440.0 * 1e-6);
    EXPECT_NEAR(NoteToFrequency(60), 261.63, 0.01);
    EXPECT_NEAR(FrequencyToNote(440), 69.0, 1e-4);
    EXPECT_NEAR(FrequencyToNote(NoteToFrequency(37.5)), 37.5, 1e-4);
    EXPECT_NEAR(ScaledNoteFrequency(69, 0.5), 220.0, 220.0 * 1e-6);
    // A 100-sample period at 44100 Hz is 441 Hz; playing it at note 69 slows it down slightly.
    EXPECT_NEAR(PitchRatio(44100, 69, 100), 440.0 / 441.0, 1e-5);
    EXPECT_NEAR(PitchRatio(44100, 81, 100), 880.0 / 441.0, 1e-4);
}

TEST(NumericHelpersRanges, MapRangeAndLimits) {
    EXPECT_EQ(MapRange(5, 0, 10, 100, 200), 150.0);
    // A source range of zero width gives the output minimum instead of dividing by zero.
    EXPECT_EQ(MapRange(5, 3, 3, 100, 200), 100.0);
    // Inputs outside the source range are extrapolated, not limited.
    EXPECT_EQ(MapRange(-1, 0, 1, 0, 10), -10.0);

    struct {
        double x, min, max, expected;
    } limits[] = {{5, 0, 10, 5},
                  {-1, 0, 10, 0},
                  {11, 0, 10, 10},
                  // With min above max, min is tested first.
                  {3, 10, 0, 10},
                  {12, 10, 0, 0}};
    // In the reversed ranges, 3 is below min 10, becomes 10 and is not then cut to max 0, whereas
    // 12 passes the first test and is cut to 0.
    for (const auto& c : limits) {
        double x = c.x;
        LimitDouble(x, c.min, c.max);
        EXPECT_EQ(x, c.expected) << c.x << " in " << c.min << ".." << c.max;
    }
    int16_t small = -300;
    LimitSmallInt(small, -200, 200);
    EXPECT_EQ(small, -200);
    small = 300;
    LimitSmallInt(small, -200, 200);
    EXPECT_EQ(small, 200);
}

// The threshold is about 2.85e-306, above the smallest normal double, so the normal number 2e-306
// is flushed too. Exactly 2^-1015 is kept and the next double below it is not.
TEST(NumericHelpersRanges, KillDenormalFlushesBelowTwoToMinus1015) {
    struct {
        double x;
        bool flushed;
    } table[] = {{1e-300, false},
                 {1e-310, true},
                 {2e-306, true},
                 {-2e-306, true},
                 {std::ldexp(1.0, -1015), false},
                 {std::nextafter(std::ldexp(1.0, -1015), 0.0), true},
                 {std::numeric_limits<double>::denorm_min(), true},
                 {-1.0, false},
                 {0.0, true}};
    for (const auto& c : table) {
        double x = c.x;
        KillDenormal(x);
        EXPECT_EQ(x, c.flushed ? 0.0 : c.x) << c.x;
    }
    double kept = 0.25;
    KeepValue(kept);
    EXPECT_EQ(kept, 0.25);
}

} // namespace
