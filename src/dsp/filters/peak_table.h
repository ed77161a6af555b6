#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>

// The largest gains of a filter form whose gain takes a search, over a grid of its two
// coefficients: a frequency, spaced by a ratio from Form::kLowestFrequency to
// Form::kHighestFrequency, and a feedback, evenly spaced from 0 to Form::kLargestFeedback. Each
// node is searched (Form::Peak) the first time a setting next to it is asked for, and kept for
// every filter of the form at every rate; so a loop whose filter's cutoff moves every block pays a
// look-up, and a search only where its settings first reach a node. Allocates nothing.
//
// Bound takes the largest of the four nodes round a setting, with a margin of 1% for a peak that
// lies between them; the grid is fine enough that this stays at or above the searched gain (a
// test holds every form to it at random settings at every rate, and round the edge of ringing at
// the lowest cutoffs). The feedback is taken at the node above it as well as the one below, so a
// gain that falls and then rises with the feedback (as a resonance takes over from a gain at
// 0 Hz) is still bounded by its ends. Near the edge of ringing a node may ring where the setting
// does not, or be too near it for the search to tell (which then counts it as ringing): the bound
// is then infinite. A setting outside the grid is searched itself.
template <class Form> class TPeakTable {
public:
    static constexpr std::size_t kFrequencies = 192;
    static constexpr std::size_t kFeedbackSteps = 128;
    static constexpr double kMargin = 1.01;

    static double Bound(double Frequency, double Feedback) {
        const double x = std::log(Frequency / Form::kLowestFrequency) / LogSpan() * (kFrequencies - 1);
        const double y = Feedback / Form::kLargestFeedback * kFeedbackSteps;
        if (!(x >= 0 && x <= kFrequencies - 1 && y >= 0 && y <= kFeedbackSteps)) {
            return Form::Peak(Frequency, Feedback);
        }
        const std::size_t i = std::min(static_cast<std::size_t>(x), kFrequencies - 2);
        const std::size_t j = std::max(static_cast<std::size_t>(std::ceil(y)), std::size_t{1});
        return kMargin * std::max({Node(i, j - 1), Node(i, j), Node(i + 1, j - 1), Node(i + 1, j)});
    }

private:
    static double LogSpan() { return std::log(Form::kHighestFrequency / Form::kLowestFrequency); }

    // The searched gain at node (I, J), at least 1: a loop counts a filter at no less. 0 stands
    // for a node not searched yet; two threads that search one node at once store the same gain.
    static double Node(std::size_t I, std::size_t J) {
        // A feedback's nodes lie together: a cutoff moving at a steady resonance reads a few pages.
        std::atomic<double>& node = fNodes[J * kFrequencies + I];
        double gain = node.load(std::memory_order_relaxed);
        if (gain == 0.0) {
            const double frequency =
                Form::kLowestFrequency * std::exp(LogSpan() * static_cast<double>(I) / (kFrequencies - 1));
            const double feedback = Form::kLargestFeedback * static_cast<double>(J) / kFeedbackSteps;
            const double peak = Form::Peak(frequency, feedback);
            // A gain that is not a number bounds nothing.
            gain = std::isnan(peak) ? std::numeric_limits<double>::infinity() : std::max(peak, 1.0);
            node.store(gain, std::memory_order_relaxed);
        }
        return gain;
    }

    static inline std::array<std::atomic<double>, kFrequencies*(kFeedbackSteps + 1)> fNodes{};
};
