/*
 * Drives the shapers, made by type number, through single samples and whole blocks. Outputs are
 * compared with stored reference curves and then with general rules: finite results, odd symmetry,
 * level bounds and the response to silence. The signal constants and the context have to exist
 * before a shaper is used. Some types keep state between samples, so comparisons that need two
 * runs use two separate shapers fed in the same order.
 */
#include "dsp/curve_shapers.h"
#include "dsp/dsp_multi_shaper.h"
#include "dsp/fuzz_shapers.h"
#include "dsp/level_shapers.h"
#include "dsp/signal_constants.h"
#include "golden_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <vector>

namespace {

class ShaperTest : public testing::Test {
protected:
    // The constants are created before the context is set up and released after each test. The
    // context runs at 44100 Hz with 44 samples per millisecond.
    void SetUp() override {
        CreateSignalConstants();
        SetupDSPContext(context, 44100, 44);
    }
    void TearDown() override { FreeSignalConstants(); }

    // The shaper is given the address of the fixture's context, so it must not be used after the
    // fixture is gone.
    std::unique_ptr<TDSPShaper> Make(int32_t type, double shape) {
        auto shaper = CreateShaperOfType(type);
        shaper->SetShape(shape);
        shaper->SetContext(&context);
        return shaper;
    }
    // ProcessValue changes its argument in place; taking x by value leaves the caller's input
    // untouched.
    static double Run(TDSPShaper& shaper, double x) {
        shaper.ProcessValue(x);
        return x;
    }

    TDSPContext context{};
};

// Odd curves: a negative input gives the negative of the positive one's output.
const std::set<int32_t> kOddTypes = {1,  2,  5,  6,  7,  8,  9,  10, 14, 15, 18, 19,
                                     20, 22, 23, 25, 26, 27, 28, 30, 31, 32, 34};

// The grid has 513 points in steps of 1/128, which a double holds exactly, so both ends and 0 are
// hit precisely. The tiny values of both signs probe the region around 0, where a division or
// logarithm could blow up.
std::vector<double> InputsFromMinusTwoToTwo() {
    std::vector<double> inputs;
    for (int k = -256; k <= 256; ++k)
        inputs.push_back(k / 128.0);
    for (double tiny : {1e-300, 1e-12, 1e-6, 0.003})
        inputs.insert(inputs.end(), {tiny, -tiny});
    return inputs;
}

TEST_F(ShaperTest, EveryCurveFollowsItsFormula) {
    std::ifstream golden = OpenGoldenFile("shapers.txt");
    ASSERT_TRUE(golden) << "golden/shapers.txt";
    std::string line;
    // The first line of the file is skipped. Each curve then has a header of a word, type, shape
    // and count, followed by that many pairs of input and expected output.
    std::getline(golden, line);
    int curves = 0;
    while (std::getline(golden, line)) {
        std::istringstream header(line);
        std::string word;
        int32_t type, count;
        double shape;
        ASSERT_TRUE(header >> word >> type >> shape >> count) << line;
        auto shaper = Make(type, shape);
        for (int k = 0; k < count; ++k) {
            double x, expected;
            golden >> x >> expected;
            const double y = Run(*shaper, x);
            // The tolerance is absolute up to an expected size of 1 and relative above it, so
            // large outputs are not held to more digits than a double can give.
            ASSERT_NEAR(y, expected, 1e-12 * std::max(1.0, std::abs(expected)))
                << "type " << type << ", shape " << shape << ", input " << x;
        }
        // Reading with >> stops before the line end of the last pair. This call consumes it;
        // otherwise the loop would take an empty line for the next header.
        std::getline(golden, line);
        ++curves;
    }
    // The total of 147 catches a reference file that ends early, which would otherwise pass with
    // fewer curves.
    EXPECT_EQ(curves, 49 * 3);
}

// From -2 to 2 every type gives a finite output, odd where its curve is odd, and the logarithmic
// types never come out louder than full scale for a quiet input.
TEST_F(ShaperTest, EveryTypeIsFiniteAndKeepsItsSymmetry) {
    for (int32_t type = 0; type <= 50; ++type)
        for (double shape : {0.001, 0.1, 0.3, 0.5, 0.7, 0.999}) {
            SCOPED_TRACE("type " + std::to_string(type) + ", shape " + std::to_string(shape));
            auto shaper = Make(type, shape);
            // The mirrored input goes to a second shaper, since running it through the first would
            // disturb the state of types that remember earlier samples.
            auto mirror = Make(type, shape);
            for (double x : InputsFromMinusTwoToTwo()) {
                const double y = Run(*shaper, x);
                ASSERT_TRUE(std::isfinite(y)) << x;
                if (kOddTypes.count(type)) {
                    ASSERT_EQ(Run(*mirror, -x), -y) << x;
                }
                if (type >= 18 && type <= 21 && std::abs(x) < 0.01) {
                    ASSERT_LE(std::abs(y), 1 + std::abs(x)) << x;
                }
            }
        }
}

// The types whose curve keeps a level of its own stay within it for inputs from -2 to 2.
TEST_F(ShaperTest, LimitedTypesStayWithinTheirRange) {
    // Each bound takes the input and the shape. Type 8 may not exceed the smaller of the two, so
    // 0.8 at shape 0.5 allows 0.5, while type 9 may reach the larger.
    struct Case {
        int32_t type;
        double (*bound)(double x, double shape);
    } table[] = {
        {3, [](double, double) { return 1.0; }},
        {4, [](double, double) { return 1.0; }},
        {8, [](double x, double s) { return std::min(std::abs(x), s); }},
        {9, [](double x, double s) { return std::max(std::abs(x), s); }},
        {11, [](double x, double s) { return std::abs(x) + s; }},
        {12, [](double, double s) { return s + 0.1; }},
        {23, [](double, double) { return 3.0; }},
        {27, [](double, double) { return 1.0; }},
        {28, [](double, double s) { return std::sqrt(2.0) * s; }},
        {30, [](double x, double) { return std::max(1.0, std::abs(x)); }},
        {32, [](double x, double) { return std::max(1.0, std::abs(x)); }},
    };
    for (const Case& c : table)
        for (double shape : {0.001, 0.1, 0.3, 0.5, 0.7, 0.999}) {
            auto shaper = Make(c.type, shape);
            for (double x : InputsFromMinusTwoToTwo()) {
                // The bound uses the shape the shaper has stored, which may differ from the one
                // requested because SetShape limits it. The small addition allows for rounding.
                const double limit = c.bound(x, shaper->Shape) + 1e-12;
                ASSERT_LE(std::abs(Run(*shaper, x)), limit)
                    << "type " << c.type << ", shape " << shape << ", input " << x;
            }
        }
}

TEST_F(ShaperTest, FuzzCurvesHaveNoPoleAtAnyInput) {
    // These inputs go far beyond full scale, with the second shaper fed the negative side. A
    // denominator reaching 0 would show up as infinity or NaN.
    for (double shape : {0.5, 0.8, 0.999})
        for (double x : {2.0, 8.0, 8.7, 100.0, 1e6}) {
            auto fuzz2 = Make(31, shape);
            EXPECT_TRUE(std::isfinite(Run(*fuzz2, x))) << shape << " " << x;
            auto fuzz5 = Make(34, shape);
            EXPECT_TRUE(std::isfinite(Run(*fuzz5, -x))) << shape << " " << x;
        }
    // The mended fifth fuzz is gentle near 0: x (m + k) / (m² + (k - 1) m + 1) ~ k x.
    auto fuzz5 = Make(34, 0.1);
    EXPECT_NEAR(Run(*fuzz5, 1e-6), 1e-6, 1e-9);
}

// The amount follows 1 - 2 * Shape with a lower limit of 0.001. Shape 0.5 would give 0 and is
// raised to 0.001; shape 0 is first raised to 0.001 and gives 0.998.
TEST_F(ShaperTest, ShapeAndAmountAreLimited) {
    TDSPMinimumShaper1 shaper;
    shaper.SetShape(0.5);
    EXPECT_EQ(shaper.Amount, 0.001);
    shaper.SetShape(0);
    EXPECT_EQ(shaper.Shape, 0.001);
    EXPECT_DOUBLE_EQ(shaper.Amount, 0.998);
    shaper.SetShape(7);
    EXPECT_EQ(shaper.Shape, 0.999);
}

TEST_F(ShaperTest, SimpleCurvesAtChosenPoints) {
    // Type 7 rounds to multiples of the shape: 0.4 / 0.25 = 1.6 goes to 2 steps, or 0.5, while
    // 0.125 is a tie that goes to 0. Type 26 gives the distance between the input's size and the
    // shape, so 0.1 becomes 0.15.
    struct Case {
        int32_t type;
        double shape, input, output;
    } table[] = {
        {8, 0.5, 0.8, 0.5},  {8, 0.5, -0.9, -0.5},  {8, 0.5, 0.3, 0.3},    {7, 0.25, 0.3, 0.25},
        {7, 0.25, 0.4, 0.5}, {7, 0.25, 0.125, 0},   {26, 0.25, 0.5, 0.25}, {26, 0.25, 0.1, 0.15},
        {13, 0.6, 0.7, 0.7}, {29, 0.6, -0.7, -0.7}, {40, 0.6, 0.2, 0.2},   {17, 0.4, 0, 0.4},
        {9, 0.5, 0.1, 0.5},  {5, 0.4, 0.9, 0.3},    {6, 0.4, -0.1, -0.3},  {50, 0.4, 0.9, 0},
    };
    for (const Case& c : table) {
        auto shaper = Make(c.type, c.shape);
        EXPECT_DOUBLE_EQ(Run(*shaper, c.input), c.output) << "type " << c.type << " at " << c.input;
    }
}

TEST_F(ShaperTest, SilenceStaysSilentExceptForTheSquaresNoiseAndExponential) {
    for (int32_t type = 0; type <= 50; ++type) {
        auto shaper = Make(type, 0.3);
        const double y = Run(*shaper, 0);
        // Types 3 and 4 have no zero level, so silence comes out at full scale; the check accepts
        // either sign.
        if (type == 3 || type == 4)
            EXPECT_EQ(std::abs(y), 1.0) << type;
        else if (type == 11)
            EXPECT_LE(std::abs(y), 0.3) << type;
        else if (type == 17)
            EXPECT_EQ(y, 0.3) << type;
        else
            EXPECT_EQ(y, 0.0) << type;
    }
}

TEST_F(ShaperTest, MultiShaperSwitchesClassAndPassesItsShapeOn) {
    TDSPMultiShaper1 multi;
    EXPECT_NE(dynamic_cast<TDSPNullShaper*>(multi.Shaper.get()), nullptr);
    // Shape and context are set before the type changes, so the checks below prove that the newly
    // made inner shaper receives both.
    multi.SetShape(0.4);
    multi.SetContext(&context);
    multi.SetShaperType(33.4);
    EXPECT_EQ(multi.ShaperType, 33);
    EXPECT_NE(dynamic_cast<TDSPFuzzShaper4*>(multi.Shaper.get()), nullptr);
    EXPECT_EQ(multi.Shaper->Shape, 0.4);
    EXPECT_EQ(multi.Shaper->Context, &context);
    multi.SetShape(0.6);
    EXPECT_EQ(multi.Shaper->Shape, 0.6);
    // A type above the last one is limited to 50 instead of being rejected.
    multi.SetShaperType(60);
    EXPECT_EQ(multi.ShaperType, 50);
    EXPECT_NE(dynamic_cast<TDSPTestShaper1*>(multi.Shaper.get()), nullptr);
    multi.SetShaperType(8);
    multi.SetShape(0.5);
    EXPECT_EQ(Run(multi, 0.9), 0.5);
    std::vector<double> block(44 + kBlockPadding, -0.8);
    multi.ProcessBuffer(block.data());
    EXPECT_EQ(block[0], -0.5);
    EXPECT_EQ(block[43], -0.5);
    // ProcessBuffer must stop after the 44 samples of the block, so the first padding sample keeps
    // its value.
    EXPECT_EQ(block[44], -0.8);
}

// A block gives what the samples one by one give, for the types with state too.
TEST_F(ShaperTest, BlockAndSamplePathsAgree) {
    for (int32_t type = 0; type <= 50; ++type) {
        if (type == 11 || type == 12)
            continue;
        auto bySample = Make(type, 0.35);
        auto byBlock = Make(type, 0.35);
        std::vector<double> block(44 + kBlockPadding);
        // The sine peaks near 1.5, so the block reaches past full scale on both sides over about
        // two cycles.
        for (int i = 0; i < 44; ++i)
            block[i] = std::sin(i * 0.3) * 1.5;
        // The input is copied first because ProcessBuffer overwrites the block with its output.
        const std::vector<double> input = block;
        byBlock->ProcessBuffer(block.data());
        for (int i = 0; i < 44; ++i)
            ASSERT_EQ(block[i], Run(*bySample, input[i])) << "type " << type << " sample " << i;
    }
}

} // namespace
