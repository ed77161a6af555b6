// The tables drawn from shape functions of the phase and the smoothed squares, saws and noises.
#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"
#include "dsp/wave_table_formulas.h"

#include <cmath>
#include <numbers>

namespace {

using TShape = double (*)(double x);

// Zero at both ends and 1 in the middle. Used as a factor on the ripples in B to F, it lets those
// shapes still start at exactly 0 and end at 1.
double Tri(double x) {
    return x < 0.5 ? 2 * x : 2 * (1 - x);
}

double A(double x) {
    return x + 0.07 * std::sin(50 * x);
}
double B(double x) {
    return x + 0.17 * Tri(x) * std::sin(50 * x);
}
double C(double x) {
    return x + 0.4 * Tri(x) * std::sin(50 * x);
}
double D(double x) {
    return x + 0.2 * Tri(x) * (std::sin(30 * x) + 0.35 * std::cos(60 * x));
}
double E(double x) {
    return x + 0.2 * Tri(x) * (std::sin(70 * x) + 0.25 * std::cos(50 * x) - Tri(x) * std::exp(x * x));
}
double F(double x) {
    const double t = Tri(x);
    return x * x * (x + 0.2 * t * (std::sin(40 * x) - 0.25 * std::cos(10 * x) + 0.9 * t * t * std::exp(x)));
}
// F turned about its centre point: G(0) = 1 - F(1) = 0 and G(1) = 1 - F(0) = 1.
double G(double x) {
    return 1 - F(1 - x);
}
// k sets the depth of the ripple. The shape starts at 0 and, for the three depths used, ends just
// short of 1, at about 0.997 for k = 0.102.
double H(double x, double k) {
    const double a = 0.955 * x;
    return a + 0.06 * std::sin(2 * std::numbers::pi * (1 - a)) + k * std::sin(20 * a);
}
double H1(double x) {
    return H(x, 0.102);
}
double H2(double x) {
    return H(x, 0.075);
}
double H3(double x) {
    return H(x, 0.045);
}
double J(double x) {
    return std::sin(std::numbers::pi * x / 2);
}
// The factor 0.83 brings the end close to 1: K(1) is 0.83 * 0.25 * 4.81, about 0.998.
double K(double x) {
    return 0.83 * (x / 4) * std::exp(std::numbers::pi * x / 2);
}
double P3(double x) {
    return x * x * x;
}
double P5(double x) {
    return x * x * x * x * x;
}
double P6(double x) {
    return x * x * x * x * x * x;
}
double Q3(double x) {
    return 1 - P3(1 - x);
}

// Two halves: the first shape rising over one half, the second falling over the other, the
// whole turned by the offset.
double TwoHalves(double x, double offset, TShape f1, TShape f2) {
    // One subtraction is enough while x stays below 1 and the offset is at most 1. At x = 0 the
    // result is 2 * f1(offset) - 1, and the offsets in the table start each wave close to 0: with
    // J and 0.335 it is about 0.005.
    double a = 2 * x + offset;
    if (a > 2)
        a -= 2;
    return (a >= 1 ? 1 - f2(a - 1) : f1(a)) * 2 - 1;
}

double M1(double x) {
    x = WrapPhase(x + 0.502);
    // Twice the mean of the two shapes, less 1, which maps their 0 to 1 rise to -1 to 1.
    return (C(x) + A(x)) - 1;
}
double M2(double x) {
    x = WrapPhase(x + 0.64);
    return (A(x) + F(x)) - 1;
}
double M3(double x0) {
    const double x = WrapPhase(x0 + 0.6265);
    double y = (F(x) + A(x) + D(x) + E(x)) / 4 * 2 - 1;
    if (x > 0.2 && x < 0.4) {
        // The noise fades in and out as a small triangle: m is 0.05 at x = 0.25, 0.1 at 0.3 and
        // 0.05 again at 0.35. The noise is looked up by the unshifted phase x0.
        const double m = x - 0.2 < 0.1 ? x - 0.2 : 0.2 - (x - 0.2);
        y += 0.5 * m * WhiteNoiseSignal[RoundToInt(x0 * 2056)];
    }
    return y;
}
double M4(double x) {
    x = WrapPhase(x + 0.803);
    const double e = E(x);
    return e * e * 2 - 1;
}
double M5(double x) {
    x = WrapPhase(x + 0.785);
    return F(x) * 2 - 1;
}
double M6(double x) {
    x = WrapPhase(x + 0.502);
    // The phase also crossfades the shapes, from the mean of F and B at x = 0 to the mean of D and
    // A at x = 1.
    return (x * (D(x) + A(x)) / 2 + (1 - x) * (F(x) + B(x)) / 2) * 2 - 1;
}

struct TTwoHalvesTable {
    double offset;
    TShape rising, falling;
};

// Tables 53 to 64.
const TTwoHalvesTable kTwoHalvesTables[] = {
    {0.502, A, H3}, {0.216, G, G}, {0.628, E, F},   {0.596, H1, H3},   {0.502, B, D},   {0.5802, H2, B},
    {0.335, J, J},  {0.745, K, K}, {0.205, Q3, Q3}, {0.79305, P3, P3}, {0.891, P6, P5}, {0.605, D, D},
};
// Runs parallel to kTwoHalvesTables: both are read at index - 53, so their entries must stay in
// the same order and number.
const int32_t kTwoHalvesPasses[] = {64, 8, 8, 8, 8, 8, 2, 2, 128, 256, 2, 32};

// Tables 49 to 52 and 65 to 72: shape and smoothing passes.
struct TMixedTable {
    int32_t index;
    TShape shape;
    int32_t passes;
};
const TMixedTable kMixedTables[] = {
    {49, M1, 8},    {50, M2, 64},  {51, M3, 32},  {52, M4, 4},    {65, M6, 256},  {66, M5, 512},
    {67, M5, 1024}, {68, M6, 128}, {69, M5, 768}, {70, M5, 1700}, {71, M5, 2048}, {72, M5, 3000},
};

const int32_t kSquarePasses[] = {16, 32, 64, 64, 128, 256, 512, 1024};        // 73..80
const int32_t kOctaveSawPasses[] = {32, 64, 128, 256};                        // 81..84
// First entries of the stretches of WhiteNoiseSignal used; at 256 samples each, none overlap, and
// the last one reads up to entry 5267.
const int32_t kNoiseOffsets[] = {0, 2048, 1024, 512, 4096, 3098, 1600, 5012}; // 85..92
const int32_t kNoisePasses[] = {2, 6, 12, 32, 64, 128, 256, 512};

} // namespace

// Works in place, so each pair starts from a value the previous pair has already changed. A pair
// keeps its sum (1 and -1 become 0.8 and -0.8), and so a pass keeps the table's mean. n must be at
// least 1.
void SmoothWave(double* v, int32_t n, int32_t passes) {
    const auto pair = [](double& a, double& b) {
        // Both old values are needed for both results, so they are copied before a is overwritten.
        const double first = a, second = b;
        a = 0.9 * first + 0.1 * second;
        b = 0.1 * first + 0.9 * second;
    };
    for (int32_t pass = 0; pass < passes; ++pass) {
        for (int32_t i = 0; i + 1 < n; ++i)
            pair(v[i], v[i + 1]);
        // Blends the last sample with the first, so the table also loops smoothly.
        pair(v[n - 1], v[0]);
    }
}

void GenerateShapedTable(int32_t index, double* v, int32_t n) {
    const auto fill = [&](auto&& sample, int32_t passes) {
        for (int32_t i = 0; i < n; ++i)
            v[i] = sample(i);
        SmoothWave(v, n, passes);
    };
    const auto phase = [n](int32_t i) { return static_cast<double>(i) / n; };
    // These tables are found by their stored index because their numbers lie on both sides of 53
    // to 64; the ranges below use the index as an array position.
    for (const TMixedTable& table : kMixedTables)
        if (table.index == index)
            return fill([&](int32_t i) { return table.shape(phase(i)); }, table.passes);
    if (index >= 53 && index <= 64) {
        const TTwoHalvesTable& t = kTwoHalvesTables[index - 53];
        fill([&](int32_t i) { return TwoHalves(phase(i), t.offset, t.rising, t.falling); },
             kTwoHalvesPasses[index - 53]);
    } else if (index >= 73 && index <= 80) {
        fill([&](int32_t i) { return phase(i) < 0.5 ? 1.0 : -1.0; }, kSquarePasses[index - 73]);
    } else if (index >= 81 && index <= 84) {
        fill([&](int32_t i) { return OctaveSawSum(i, n); }, kOctaveSawPasses[index - 81]);
    } else if (index >= 85 && index <= 92) {
        const int32_t offset = kNoiseOffsets[index - 85];
        fill([&](int32_t i) { return WhiteNoiseSignal[i + offset]; }, kNoisePasses[index - 85]);
        if (index == 87)
            for (int32_t i = 0; i < n; ++i)
                v[i] *= 1.3;
    }
}
