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
