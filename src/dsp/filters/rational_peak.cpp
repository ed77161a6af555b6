#include "dsp/filters/rational_peak.h"

#include <numbers>

namespace {

constexpr int kGrid = 512;

// The grid's frequencies, from 1e-5 of the Nyquist frequency up by a ratio, with 0 Hz first.
const std::array<double, kGrid + 1>& GridFrequencies() {
    static const std::array<double, kGrid + 1> grid = [] {
        constexpr double kLowest = 1e-5;
        std::array<double, kGrid + 1> w{};
        for (int i = 1; i <= kGrid; ++i)
            w[i] = std::numbers::pi * std::pow(kLowest, static_cast<double>(kGrid - i) / (kGrid - 1));
        return w;
    }();
    return grid;
}

} // namespace

double LargestGain(TResponseRef Response) {
    auto gainAt = [&Response](double w) { return std::abs(Response(std::polar(1.0, -w))); };
    const std::array<double, kGrid + 1>& w = GridFrequencies();
    std::array<double, kGrid + 1> gain{};
    for (int i = 0; i <= kGrid; ++i)
        gain[i] = gainAt(w[i]);
    double best = *std::max_element(gain.begin(), gain.end());
    // Each peak of the grid lies within its neighbours; a golden-section search closes in on it.
    constexpr double kInvPhi = 0.6180339887498949;
    for (int i = 1; i < kGrid; ++i) {
        if (!(gain[i] >= gain[i - 1] && gain[i] >= gain[i + 1]))
            continue;
        double low = w[i - 1], high = w[i + 1];
        double x1 = high - kInvPhi * (high - low), x2 = low + kInvPhi * (high - low);
        double g1 = gainAt(x1), g2 = gainAt(x2);
        for (int step = 0; step < 80 && high - low > 1e-13 * high; ++step) {
            if (g1 >= g2) {
                high = x2;
                x2 = x1;
                g2 = g1;
                x1 = high - kInvPhi * (high - low);
                g1 = gainAt(x1);
            } else {
                low = x1;
                x1 = x2;
                g1 = g2;
                x2 = low + kInvPhi * (high - low);
                g2 = gainAt(x2);
            }
        }
        best = std::max({best, g1, g2});
    }
    return best;
}
