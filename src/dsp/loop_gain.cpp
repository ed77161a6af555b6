#include "dsp/loop_gain.h"

#include <algorithm>
#include <cmath>

double LoopGain(const TLoopGains& Gains) {
    TLoopGains a{};
    double start = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        double row = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            a[i][j] = std::abs(Gains[i][j]);
            row += a[i][j];
        }
        start = std::max(start, row);
    }
    // The largest real root of det(xI - A) = x^3 - t x^2 + m x - d, which for a matrix of no
    // negative values is its spectral radius. Newton's steps from the largest row sum, which lies
    // on or above it where the cubic is convex, fall onto it from above.
    const double t = a[0][0] + a[1][1] + a[2][2];
    const double m = a[0][0] * a[1][1] - a[0][1] * a[1][0] + a[0][0] * a[2][2] - a[0][2] * a[2][0] +
                     a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const double d = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    double x = start;
    for (int step = 0; step < 200; ++step) {
        const double p = ((x - t) * x + m) * x - d;
        const double slope = (3 * x - 2 * t) * x + m;
        if (!(p > 0) || !(slope > 0)) {
            break;
        }
        const double next = x - p / slope;
        if (!(next < x)) {
            break;
        }
        x = next;
    }
    return std::max(x, 0.0);
}

double LoopScale(const TLoopGains& Gains) {
    const double gain = LoopGain(Gains);
    // A loop at unity to within rounding is left as it was set.
    return gain > 1 + 1e-12 ? 1 / gain : 1.0;
}

double StereoLoopScale(double FeedbackLeft, double FeedbackRight, double IntoLeft, double IntoRight) {
    return LoopScale({{{FeedbackLeft, IntoLeft, 0}, {IntoRight, FeedbackRight, 0}, {0, 0, 0}}});
}

namespace {

// Whether Bound lies above the spectral radius of the gains' magnitudes: Bound I - |Gains| is
// then a nonsingular M-matrix, whose pivots in an elimination without exchanges are all positive.
bool AboveRadius(const TNetworkGains<4>& Gains, double Bound) {
    constexpr std::size_t n = 4;
    TNetworkGains<n> m{};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            m[i][j] = (i == j ? Bound : 0.0) - std::abs(Gains[i][j]);
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (!(m[k][k] > 0)) {
            return false;
        }
        for (std::size_t i = k + 1; i < n; ++i) {
            const double factor = m[i][k] / m[k][k];
            for (std::size_t j = k + 1; j < n; ++j) {
                m[i][j] -= factor * m[k][j];
            }
        }
    }
    return true;
}

} // namespace

double NetworkLoopGain4(const TNetworkGains<4>& Gains) {
    // Halving between 0 and twice the largest row sum, which lies above the radius. Unlike power
    // steps this finds a radius that two lines feeding one way only share (a triangle of gains)
    // to the last bits.
    double low = 0;
    double high = 0;
    for (const auto& row : Gains) {
        double sum = 0;
        for (const double gain : row) {
            sum += std::abs(gain);
        }
        high = std::max(high, 2 * sum);
    }
    if (!(high > 0) || !std::isfinite(high)) {
        return high;
    }
    for (int step = 0; step < 200 && high - low > high * 1e-16; ++step) {
        const double middle = 0.5 * (low + high);
        (AboveRadius(Gains, middle) ? high : low) = middle;
    }
    return high;
}

double HeldLoopScale(double Gain, double Unfiltered) {
    if (!(Gain > 1 + 1e-12)) {
        return 1.0;
    }
    // From 1 where the filters first lift the loop past unity down to the feedbacks' own gain
    // where their peaks are far above it, without a step between.
    const double feedbacks = std::min(Unfiltered, 1.0);
    return (feedbacks + (1 - feedbacks) / Gain) / Gain;
}

std::array<double, 4> HeldLoopScales(const TNetworkGains<4>& Filtered, const TNetworkGains<4>& Unfiltered) {
    constexpr std::size_t n = 4;
    // Reaches[i][j]: what line j gives reaches line i, through any number of lines.
    std::array<std::array<bool, n>, n> reaches{};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            reaches[i][j] = Unfiltered[i][j] != 0.0;
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                reaches[i][j] = reaches[i][j] || (reaches[i][k] && reaches[k][j]);
            }
        }
    }
    std::array<double, n> scales{};
    std::array<bool, n> done{};
    for (std::size_t line = 0; line < n; ++line) {
        if (done[line]) {
            continue;
        }
        std::array<bool, n> inLoop{};
        for (std::size_t other = 0; other < n; ++other) {
            inLoop[other] = other == line || (reaches[line][other] && reaches[other][line]);
        }
        // The loop's own gains; the lines outside it count as silent.
        TNetworkGains<n> filtered{};
        TNetworkGains<n> unfiltered{};
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                if (inLoop[i] && inLoop[j]) {
                    filtered[i][j] = Filtered[i][j];
                    unfiltered[i][j] = Unfiltered[i][j];
                }
            }
        }
        const double scale = HeldLoopScale(NetworkLoopGain4(filtered), NetworkLoopGain4(unfiltered));
        for (std::size_t other = 0; other < n; ++other) {
            if (inLoop[other]) {
                scales[other] = scale;
                done[other] = true;
            }
        }
    }
    return scales;
}
