/*
 * Checks a multi-filter, a surround unit and a shaper against references made outside the units:
 * an RBJ low-pass run directly, and curves read from a golden file. The surround tests rest on one
 * relation: the right channel is the input and the left is twice the filtered signal less the
 * input.
 */
#include "effect_fixture.h"
#include "frequency_response.h"

#include "dsp/filters/rbj_filters.h"
#include "dsp/golden_file.h"

#include <fstream>
#include <sstream>

using sw::test::Channel;
using sw::test::TRenderOutput;

namespace {

// The landed RBJ low-pass at the rate in force, set as the units set their type-20 filters.
std::vector<double> RbjLowPass(const std::vector<double>& In, double Cutoff) {
    // No rate is passed in: the filter takes the one in force, so open the units at the wanted
    // rate before calling this. A new filter for each call starts with empty state.
    TRBJFilterLP filter;
    filter.SetContext(gPluginContext);
    filter.UpdateCoefficients();
    filter.SetCutoff(Cutoff);
    filter.SetResonance(0.001);
    filter.SetBandwidth(0.001);
    std::vector<double> out;
    for (const double x : In) {
        filter.Input = x;
        filter.ProcessSample();
        out.push_back(filter.Output);
    }
    return out;
}

} // namespace

TEST_F(EffectTest, MultiFilterAndSurroundFollowTheSelectedFilterAtEveryRate) {
    const double frequencies[] = {100, 500, 1000, 2000, 5000, 15000};
    for (const int32_t rate : {44100, 48000, 96000}) {
        const std::vector<float> impulse = sw::test::Impulse(rate / 2);
        const std::vector<double> x = Channel({impulse.begin(), impulse.end()}, 0);
        auto multi = Open("UNIT05.DLL", rate);
        auto surround = Open("UNIT14.DLL", rate);
        for (auto* unit : {multi.get(), surround.get()}) {
            unit->Set("Filter Type", 20);
            unit->Set("Cutoff", 1000);
            unit->Set("Wet Out", 100);
            unit->Set("Dry Out", 0);
        }
        const std::vector<double> filtered = Channel(multi->Render(impulse, TRenderOutput::Unit), 0);
        const std::vector<double> reference = RbjLowPass(x, 1000);
        for (const double hz : frequencies) {
            // Only the magnitude is compared here, so a delay or phase difference in this unit
            // would go unnoticed.
            EXPECT_NEAR(Decibels(std::abs(ResponseAt(filtered, hz, rate))),
                        Decibels(std::abs(ResponseAt(reference, hz, rate))), 0.1)
                << hz << " Hz at " << rate;
        }
        const std::vector<double> out = surround->Render(impulse, TRenderOutput::Unit);
        const std::vector<double> left = Channel(out, 0);
        const std::vector<double> right = Channel(out, 1);
        for (std::size_t k = 0; k < x.size(); ++k) {
            // Left plus right is twice the low-pass output. The match is sample by sample, so the
            // unit's filter must have the same coefficients as the reference, not just a similar
            // response.
            ASSERT_NEAR(left[k], 2 * reference[k] - x[k], 1e-12) << "left at " << k << ", rate " << rate;
            ASSERT_EQ(right[k], x[k]) << "right at " << k << ", rate " << rate;
        }
    }
}

TEST_F(EffectTest, SurroundWithTheWetPartInvertedAgainstTheDryLeavesTheRightSilent) {
    auto render = Open("UNIT14.DLL");
    render->Set("Wet Out", -100);
    render->Set("Dry Out", 100);
    const std::vector<double> out = render->Render(sw::test::Noise(2000), TRenderOutput::Unit);
    // The wet right channel equals the input, so -1 and +1 times it cancel exactly. The left
    // becomes x - (2f - x) = 2(x - f), with f the filtered input, and stays audible.
    EXPECT_EQ(Peak(Channel(out, 1)), 0.0);
    EXPECT_GT(Peak(Channel(out, 0)), 0.1);
}

// Every deterministic shaper type, through the document's entry point, at each golden shape that
// the "Shape" parameter holds exactly (x 1024 in a float).
TEST_F(EffectTest, MultiShaperGivesTheShapersGoldenValues) {
    std::ifstream golden = OpenGoldenFile("shapers.txt");
    ASSERT_TRUE(golden) << "golden/shapers.txt";
    std::string line;
    // The first line of the file is skipped; after it come blocks of a header line and as many
    // input and output pairs as its count says.
    std::getline(golden, line);
    int curves = 0;
    while (std::getline(golden, line)) {
        std::istringstream header(line);
        std::string word;
        int32_t type = 0;
        int32_t count = 0;
        double shape = 0;
        ASSERT_TRUE(header >> word >> type >> shape >> count) << line;
        std::vector<double> inputs(static_cast<std::size_t>(count));
        std::vector<double> expected(static_cast<std::size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            golden >> inputs[static_cast<std::size_t>(k)] >> expected[static_cast<std::size_t>(k)];
        }
        // Reads past the end of the last pair's line, which would otherwise be taken for the next
        // header. This needs at least one pair in each block.
        std::getline(golden, line);
        const auto amount = static_cast<float>(shape * 1024);
        // A shape of 0.5 gives exactly 512 and is kept; 0.1 gives 102.4, which a float rounds, so
        // it is skipped. The pairs are already read by then, which leaves the stream at the next
        // header.
        if (amount / 1024.0 != shape) {
            continue;
        }
        auto render = Open("UNIT06.DLL");
        render->Set("Wet Out", 100);
        render->Set("Dry Out", 0);
        render->Set("Shape Type", static_cast<float>(type));
        render->Set("Shape", amount);
        std::vector<float> in;
        for (const double x : inputs) {
            // Each input goes to both channels, so one golden input makes one frame and the left
            // channel lines up with the expected values.
            in.insert(in.end(), 2, static_cast<float>(x));
        }
        const std::vector<double> out = Channel(render->Render(in, TRenderOutput::Returned), 0);
        // The document's blocks are floats: inputs a float does not hold end the comparison.
        for (std::size_t k = 0; k < inputs.size() && static_cast<float>(inputs[k]) == inputs[k]; ++k) {
            // The tolerance is absolute up to a magnitude of 1 and relative above it: an expected
            // 4 allows 8e-6.
            ASSERT_NEAR(out[k], expected[k], 2e-6 * std::max(1.0, std::abs(expected[k])))
                << "type " << type << ", shape " << shape << ", input " << inputs[k];
        }
        ++curves;
    }
    // Fails the test if the file held no curves or every shape was skipped.
    EXPECT_GT(curves, 0);
}
