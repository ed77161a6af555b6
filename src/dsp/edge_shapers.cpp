/*
 * Curves that work on the magnitude and put the sign back afterwards, comparing it with Amount or
 * Shape to decide which part of the wave to alter. UpdateCoefficients prepares their levels and
 * slopes whenever the shape changes.
 */
#include "dsp/edge_shapers.h"

#include "dsp/numeric_helpers.h"

#include <cmath>

void TDSPEdgeCrushShaper::UpdateCoefficients() {
    Step = 0.75 * Amount;
}

double TDSPPulseWidthShaper1::Curve(double x) {
    const double m = std::abs(x);
    if (m >= Amount)
        return x;
    const double q = Scaled(m);
    // Below Amount q runs from 0 to 100. With Shape 0.25, Amount is 0.5 and Step 0.375, so a
    // magnitude of 0.125 gives q = 25 and 0.40625; at q = 100 the lifted branch meets Amount
    // without a jump.
    return SignOf(x) * (Shape >= 0.5 ? m * std::sqrt(q) * 0.01 : q * Amount * 0.0025 + Step);
}

double TDSPEdgeCrushShaper1::Curve(double x) {
    const double m = std::abs(x);
    if (m >= Amount)
        return x;
    const double q = Scaled(m);
    return SignOf(x) * (Shape >= 0.5 ? m * 2 * q * 0.01 : 2 * q * Amount * 0.0025 + Step);
}

void TDSPEdgeCrushShaper2::UpdateCoefficients() {
    // The base call sets Step, which Curve still needs.
    TDSPEdgeCrushShaper::UpdateCoefficients();
    Lift = 0.4 * Amount;
    SteepSlope = 0.6 * Amount / 76;
    Slope = 0.75 * Amount / 100;
}

double TDSPEdgeCrushShaper2::Curve(double x) {
    const double m = std::abs(x);
    if (m >= Amount)
        return x;
    const double q = Scaled(m);
    return SignOf(x) * (Shape >= 0.5 ? q * Slope + Step : (4.3 * q * SteepSlope + Lift) * 0.2);
}

void TDSPPeakInvertShaper1::UpdateCoefficients() {
    Base = -0.2 * Amount;
    LoudSlope = 0.4 * Amount;
    QuietSlope = 0.004 * Amount;
}

double TDSPPeakInvertShaper1::Curve(double x) {
    const double m = std::abs(x);
    if (Shape >= 0.5 && m < Amount)
        return SignOf(x) * (Base - 30 * Scaled(m) * QuietSlope) * 0.1;
    if (Shape < 0.5 && m > Amount)
        return SignOf(x) * (Base - 30 * Scaled(m) * LoudSlope) * 0.001;
    return x;
}

double TDSPPeakInvertShaper2::Curve(double x) {
    // With Shape 0.25 an input of 0.5 becomes 0.25 and 0.1 becomes 0.15; above a shape of one half
    // the loud factor is negative and flips the sign.
    return std::abs(x) >= Shape ? x * (1 - 2 * Shape) : x * (1 + 2 * Shape);
}
