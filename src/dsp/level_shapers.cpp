/*
 * Each Curve maps one input sample to one output sample by comparing or scaling it with Shape.
 * Some shapers keep state between samples, which makes their output depend on sample order until
 * Reset clears it. Others precompute a level, root or step in UpdateCoefficients, and Curve reads
 * the stored value, so that has to run after Shape changes.
 */
#include "dsp/level_shapers.h"

#include "dsp/numeric_helpers.h"
#include "platform/random.h"

#include <cmath>
#include <numbers>

namespace {

// One side of a square, lowered or raised by a third of the wobble's sine.
double WobblySide(bool high, double wobble) {
    // The dip stays within 0 to 0.3, so the high side lies in 0.7 to 1 and the low side in -1 to
    // -0.7.
    const double dip = std::abs(0.3 * std::sin(wobble));
    return high ? 1 - dip : dip - 1;
}

} // namespace

void TDSPSquareShaper1::Reset() {
    TDSPShaper::Reset();
    Wobble = 0;
    Count = 0;
    High = false;
}

double TDSPSquareShaper1::Curve(double x) {
    // The phase step grows by 0.01 per sample spent on one side. A change of side restarts Count
    // but leaves the phase in Wobble where it was.
    Wobble += 0.01 * Count;
    const bool high = std::abs(x) >= Shape;
    if (high != High) {
        High = high;
        Count = 0;
    }
    ++Count;
    return WobblySide(high, Wobble);
}

void TDSPSquareShaper2::Reset() {
    TDSPShaper::Reset();
    Wobble = 0;
    Started = false;
}

double TDSPSquareShaper2::Curve(double x) {
    Wobble += Started ? 0.03 : 0;
    Started = true;
    return WobblySide(std::abs(x) > Shape, Wobble);
}

void TDSPSquareShaper::UpdateCoefficients() {
    Level = 0.75 * Shape;
}

double TDSPSquareShaper3::Curve(double x) {
    return std::abs(x) > Shape ? SignOf(x) * Level : x;
}

double TDSPSquareShaper4::Curve(double x) {
    return std::abs(x) < Shape ? SignOf(x) * Level : x;
}

double TDSPQuantizeShaper1::Curve(double x) {
    // With Shape 0.25, an input of 0.6 is 2.4 steps, rounds to 2 and gives 0.5.
    return RoundToInt(x / Shape) * Shape;
}

double TDSPMinimumShaper1::Curve(double x) {
    return std::abs(x) > Shape ? SignOf(x) * Shape : x;
}

double TDSPMaximumShaper1::Curve(double x) {
    return std::abs(x) < Shape ? SignOf(x) * Shape : x;
}

double TDSPRandomShaper1::Curve(double x) {
    return x + (2 * RandomDouble() - 1) * Shape;
}

double TDSPRandomShaper2::Curve(double x) {
    return std::abs(x) > Shape ? SignOf(x) * Shape + (2 * RandomDouble() - 1) * 0.1 : x;
}

void TDSPSqrtShaper1::UpdateCoefficients() {
    Root = std::sqrt(Shape);
}

double TDSPSqrtShaper1::Curve(double x) {
    return std::abs(x) > Shape ? 0.5 * x + SignOf(x) * Root : x;
}

void TDSPSquareShaper5::SetContext(TDSPContext* ctx) {
    TDSPShaper::SetContext(ctx);
    // Must follow the base call, since the coefficients read the sample rate through Context.
    UpdateCoefficients();
}

void TDSPSquareShaper5::UpdateCoefficients() {
    const double perMs = Context->SamplesPerMs;
    const double w = std::numbers::pi / perMs + 0.01;
    // Before the first shape or on a rate below 1000 Hz there is nothing to take the logarithm
    // of: the smoother then follows the input alone.
    const double v = perMs * Shape > 0 ? 2 * Log2Double(perMs * Shape) : 0;
    SignStep = 0.1 * v;
    // v is also 0 when perMs * Shape is exactly 1, so the reciprocal needs its own guard.
    InputScale = 0.25 * w * (v == 0 ? 0 : 1 / v);
}

void TDSPSquareShaper5::Reset() {
    TDSPShaper::Reset();
    Previous = 0;
}

double TDSPSquareShaper5::Curve(double x) {
    // Each sample closes half the gap to x * InputScale - SignOf(x) * SignStep, the value a steady
    // input settles at.
    Previous = 0.5 * (Previous + x * InputScale - SignOf(x) * SignStep);
    return Previous;
}
