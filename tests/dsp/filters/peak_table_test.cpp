#include "dsp/filters/filter_types.h"
#include "dsp/signal_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Every type whose largest gain takes a search, at random settings as a modulation reaches them:
// the bound a loop reads while the settings move is at least the searched gain, and seldom far
// above it; once the settings stay, the loop reads the searched gain itself. The cutoffs start at
// 100 Hz: below that a ladder's poles cluster too near 1 for the expanded coefficients of its
// characteristic to place them, and the search is no reference.
TEST(PeakTableTest, BoundsTheSearchedGainOfEverySweptType) {
    CreateSignalConstants();
    for (const int rate : {44100, 96000}) {
        TDSPContext context{};
        SetupDSPContext(context, rate, rate / 1000);
        for (const int type : {7, 8, 9, 10, 11, 44, 45, 49}) {
            std::mt19937 random(static_cast<unsigned>(type));
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            std::vector<double> ratios; // bound over searched gain, where that is finite
            for (int setting = 0; setting < 600; ++setting) {
                auto filter = CreateFilterOfType(type);
                filter->SetContext(&context);
                filter->SetCutoff(100 * std::pow(16384.0 / 100, unit(random)));
                filter->SetResonance(unit(random));
                filter->SetBandwidth(unit(random));
                const std::string what = std::to_string(rate) + " Hz, type " + std::to_string(type) +
                                         ", cutoff " + std::to_string(filter->Cutoff) + ", resonance " +
                                         std::to_string(filter->Resonance) + ", bandwidth " +
                                         std::to_string(filter->Bandwidth);
                const double bound = filter->PeakGainBound();
                const double searched = std::max(filter->PeakGain(), 1.0);
                ASSERT_GE(bound, searched) << what;
                EXPECT_EQ(filter->PeakGainBound(), filter->PeakGain()) << what << ", asked again";
                EXPECT_EQ(filter->RingsOn(), std::isinf(searched)) << what;
                if (std::isfinite(searched)) {
                    ratios.push_back(bound / searched);
                }
            }
            const std::string what = std::to_string(rate) + " Hz, type " + std::to_string(type);
            std::sort(ratios.begin(), ratios.end());
            // A bound is infinite only within a step of the grid from the edge of ringing.
            const auto infinite =
                std::count_if(ratios.begin(), ratios.end(), [](double r) { return std::isinf(r); });
            EXPECT_LE(infinite, std::ssize(ratios) / 50) << what;
            EXPECT_LE(ratios[ratios.size() * 9 / 10], 1.25) << what << ": nine bounds in ten";
        }
    }
    FreeSignalConstants();
}

} // namespace
