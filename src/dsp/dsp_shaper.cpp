/*
 * Runs samples through the subclass's Curve and derives from one shape value the factors curves
 * use; UpdateCoefficients then refreshes the subclass's own.
 */
#include "dsp/dsp_shaper.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>

void TDSPShaper::ProcessSample() {
    const double x = Input;
    if (x != 0) {
        LastMagnitude = std::abs(x);
        // A zero input leaves both records at the last nonzero sample.
        LastSign = SignOf(x);
    } else if (!ShapesZero()) {
        Output = 0;
        return;
    }
    Output = Curve(x);
}

void TDSPShaper::SetShape(double shape) {
    Shape = std::clamp(shape, 0.001, 0.999);
    // Shapes 0.75 and 0.25 both give 0.5; at 0.5 the lower limit keeps the divisions below finite.
    Amount = std::clamp(Shape >= 0.5 ? 2 * (Shape - 0.5) : 1 - 2 * Shape, 0.001, 0.999);
    InvAmount = Amount == 0 ? 0 : 1 / Amount;
    HundredOverAmount = 100 / Amount;
    SmallStep = Amount * 0.25 * 0.01;
    UpdateCoefficients();
}

void TDSPShaper::SetShaperType(double value) {
    ShaperTypeValue = value;
    ShaperType = static_cast<int16_t>(std::clamp(RoundToInt(std::clamp(value, -1.0, 51.0)), 0, 50));
    UpdateCoefficients();
}

void TDSPShaper::SetShaperTypeRef(double& value) {
    SetShaperType(value);
}
