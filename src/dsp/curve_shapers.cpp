/*
 * Evaluates the shaping curves, which keep no memory of earlier samples. The logarithmic ones read
 * a Floor that UpdateCoefficients derives from Shape, so it must run again after Shape changes.
 */
#include "dsp/curve_shapers.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>

double TDSPExpShaper1::Curve(double x) {
    return Shape * std::exp(x) + 0.4 * x;
}

void TDSPLnShaper::UpdateCoefficients() {
    const double scale = std::abs(Weight) * Shape;
    // Solves scale * ln(m) = -1 for m: a scale of 1 gives about 0.368, a scale of 0.5 about 0.135.
    Floor = scale > 0 ? std::exp(-1 / scale) : 0;
}

double TDSPLnShaper::Curve(double x) {
    const double g = SignOf(x);
    const double m = std::max(std::abs(x), Floor);
    return Linear * x + Weight * g * Shape * std::log(m) + g * x * Echo;
}

double TDSPTanShaper1::Curve(double x) {
    return x - Shape * Tan2(x);
}

double TDSPCoTanShaper1::Curve(double x) {
    return std::clamp(x - 0.1 * Shape * Cotan(x), -3.0, 3.0);
}

double TDSPPowerShaper1::Curve(double x) {
    return (Power(Shape, x) - 1.05) * 3 * Shape;
}

double TDSPSinShaper1::Curve(double x) {
    return (x - Shape * std::sin(x)) * (Shape + 1);
}

double TDSPExpShaper2::Curve(double x) {
    const double h = SignOfSmall(-x);
    return h * (1 - std::exp(h * (0.2 + Shape) * x));
}

double TDSPSqrtShaper2::Curve(double x) {
    return SignOf(x) * std::sqrt(std::abs(x)) * Shape;
}
