#include "dsp/filters/filter_types.h"
#include "dsp/signal_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Every rate the program opens, and every type whose largest gain takes a search.
constexpr int kRates[] = {44100, 48000, 88200, 96000, 176400, 192000};
constexpr int kSweptTypes[] = {7, 8, 9, 10, 11, 44, 45, 49};

// The lowest cutoff a filter takes, and the top of its range.
constexpr double kLowestCutoff = 0.001;
constexpr double kHighestCutoff = 16384.0;

class PeakTableTest : public ::testing::Test {
protected:
    void SetUp() override { CreateSignalConstants(); }
    void TearDown() override { FreeSignalConstants(); }

    static std::unique_ptr<TDSPCustomFilter> Filter(TDSPContext& Context, int Type, double Cutoff,
                                                    double Resonance, double Bandwidth) {
        auto filter = CreateFilterOfType(Type);
        filter->SetContext(&Context);
        filter->SetCutoff(Cutoff);
        filter->SetResonance(Resonance);
        filter->SetBandwidth(Bandwidth);
        return filter;
    }

    static std::string Describe(int Rate, int Type, const TDSPCustomFilter& Filter) {
        char text[160];
        std::snprintf(text, sizeof text, "%d Hz, type %d, cutoff %.9g, resonance %.12g, bandwidth %.9g", Rate,
                      Type, Filter.Cutoff, Filter.Resonance, Filter.Bandwidth);
        return text;
    }

    // The bound a loop reads while the settings move is at least the searched gain, the filter
    // tells that it rings exactly where the search finds no finite gain, and once the settings
    // stay the loop reads the searched gain itself. Returns the bound over the searched gain, as
    // a loop counts them (at least 1).
    static double ExpectBounded(int Rate, int Type, const TDSPCustomFilter& Filter) {
        const std::string what = Describe(Rate, Type, Filter);
        const double bound = Filter.PeakGainBound();
        const double searched = Filter.PeakGain();
        EXPECT_GE(bound, searched) << what;
        EXPECT_EQ(Filter.PeakGainBound(), searched) << what << ", asked again";
        EXPECT_EQ(Filter.RingsOn(), std::isinf(searched)) << what;
        return std::max(bound, 1.0) / std::max(searched, 1.0);
    }
};

// Random settings as a modulation reaches them, from the lowest cutoff up; bounds seldom lie far
// above the searched gain.
TEST_F(PeakTableTest, BoundsTheSearchedGainOfEverySweptType) {
    for (const int rate : kRates) {
        TDSPContext context{};
        SetupDSPContext(context, rate, rate / 1000);
        for (const int type : kSweptTypes) {
            std::mt19937 random(static_cast<unsigned>(type * 1000 + rate / 100));
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            std::vector<double> ratios; // where the searched gain is finite
            for (int setting = 0; setting < 250; ++setting) {
                const auto filter = Filter(
                    context, type, kLowestCutoff * std::pow(kHighestCutoff / kLowestCutoff, unit(random)),
                    unit(random), unit(random));
                const double ratio = ExpectBounded(rate, type, *filter);
                if (!filter->RingsOn()) {
                    ratios.push_back(ratio);
                }
            }
            const std::string what = std::to_string(rate) + " Hz, type " + std::to_string(type);
            ASSERT_FALSE(ratios.empty()) << what;
            std::sort(ratios.begin(), ratios.end());
            // A bound is infinite only within a step of the grid from the edge of ringing.
            const auto infinite =
                std::count_if(ratios.begin(), ratios.end(), [](double r) { return std::isinf(r); });
            EXPECT_LE(infinite, std::ssize(ratios) / 50) << what;
            EXPECT_LE(ratios[ratios.size() * 9 / 10], 1.25) << what << ": nine bounds in ten";
        }
    }
}

// Below 100 Hz the poles of a resonant ladder cluster at z = 1, and near the edge of ringing its
// gain climbs steeply: the settings round that edge, found by halving the resonance, at cutoffs
// from the lowest up, where a bound below the truth lets a loop grow without end.
TEST_F(PeakTableTest, BoundsTheGainRoundTheEdgeOfRingingAtLowCutoffs) {
    // The bandwidth is the 303 types' feedback tap; the others take none.
    const struct {
        std::vector<int> types;
        std::vector<double> bandwidths;
    } rows[] = {{{7, 8, 9, 10, 11, 44}, {0.5}}, {{45, 49}, {0.5, 0.999}}};
    for (const int rate : kRates) {
        TDSPContext context{};
        SetupDSPContext(context, rate, rate / 1000);
        for (const auto& row : rows) {
            for (const int type : row.types) {
                for (const double bandwidth : row.bandwidths) {
                    for (double cutoff = kLowestCutoff; cutoff < 100; cutoff *= 1.8) {
                        auto rings = [&](double Resonance) {
                            return Filter(context, type, cutoff, Resonance, bandwidth)->RingsOn();
                        };
                        double quiet = 0.001, ringing = 0.999;
                        if (rings(quiet) || !rings(ringing)) {
                            continue;
                        }
                        while (ringing - quiet > 1e-11) {
                            const double middle = 0.5 * (quiet + ringing);
                            (rings(middle) ? ringing : quiet) = middle;
                        }
                        for (const double offset : {1e-2, 3e-3, 1e-3, 3e-4, 1e-4, 3e-5, 1e-5, 1e-6, 1e-8}) {
                            for (const double resonance : {quiet - offset, ringing + offset}) {
                                ExpectBounded(rate, type,
                                              *Filter(context, type, cutoff, resonance, bandwidth));
                            }
                        }
                    }
                }
            }
        }
    }
}

} // namespace
