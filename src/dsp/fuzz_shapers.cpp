#include "dsp/fuzz_shapers.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

double TDSPFuzzShaper1::Curve(double x) {
    const double m = std::abs(x);
    return SignOf(x) * (2 * m - m * m) * Shape + x * (1 - Shape);
}

void TDSPFuzzShaper2::UpdateCoefficients() {
    const double b0 = 0.064 - 0.125 * Shape;
    Knee = 2 * b0 / (1 - b0);
    // A negative knee puts a pole at magnitude -1/knee (8.7 at the largest shape): the
    // magnitude is held at half that distance, where the curve is long saturated.
    Reach = Knee < 0 ? -0.5 / Knee : std::numeric_limits<double>::infinity();
}

double TDSPFuzzShaper2::Curve(double x) {
    const double m = std::min(std::abs(x), Reach);
    return (Knee + 1) * SignOf(x) * m / (m * Knee + 1) * 32 * Shape + x * (1 - Shape);
}

void TDSPFuzzShaper3::UpdateCoefficients() {
    const double a = 100 * Shape;
    Knee = 2 * a / (100 - a);
}

double TDSPFuzzShaper3::Curve(double x) {
    return (1 + Knee) * x / (std::abs(x) * Knee + 1);
}

void TDSPFuzzShaper4::UpdateCoefficients() {
    Width = std::numbers::pi * Shape;
    Gain = 1 / std::sin(Width);
}

double TDSPFuzzShaper4::Curve(double x) {
    return x > 1 / Shape ? 1.0 : std::sin(x * Width) * Gain;
}

double TDSPFuzzShaper5::Curve(double x) {
    const double m = std::abs(x), k = 10 * Shape;
    return x * (m + k) / (m * m + (k - 1) * m + 1);
}
