#pragma once

#include "dsp/dsp_control.h"

#include <cstdint>

// A waveshaper: maps each input sample to an output sample by a curve that one shape amount
// controls. Every path runs the curve through ProcessSample. An input of exactly 0 passes as 0
// unless the curve gives silence a level of its own (ShapesZero).
class TDSPShaper : public TDSPControl {
public:
    void ProcessSample() override;

    // Shape amount S, limited to 0.001..0.999; Amount A is its distance from one half, doubled.
    void SetShape(double shape);
    virtual void SetShaperType(double value);
    virtual void SetShaperTypeRef(double& value);

    double ShaperTypeValue = 0;
    double Shape = 0;
    double HundredOverAmount = 0;
    double Amount = 0;
    double InvAmount = 0;
    double SmallStep = 0;
    double LastMagnitude = 0;
    int8_t LastSign = 0;
    int16_t ShaperType = 0;

protected:
    virtual double Curve(double x) = 0;
    virtual bool ShapesZero() const { return false; }
    // The magnitude scaled by 100/A, at single precision: the edge curves' working value.
    double Scaled(double magnitude) const { return static_cast<float>(magnitude * HundredOverAmount); }
};

// Passes every input unchanged: the shaper of the unused type numbers.
class TDSPNullShaper : public TDSPShaper {
protected:
    double Curve(double x) override { return x; }
};

// Records the magnitude and sign of each input and gives silence.
class TDSPTestShaper1 : public TDSPShaper {
protected:
    double Curve(double) override { return 0; }
};
