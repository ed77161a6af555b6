#pragma once

#include "dsp/dsp_shaper.h"

// Shapers built on one function of the input: exponentials, logarithms, tangents, a power, a
// sine and a square root, each weighted by the shape amount.

class TDSPExpShaper1 : public TDSPShaper {
protected:
    double Curve(double x) override;
    bool ShapesZero() const override { return true; }
};

// The logarithmic shapers: x times Linear, plus the logarithm of the magnitude times Weight (and
// for the fourth a little of x again), signed by the input. The magnitude is floored where the
// logarithm term reaches full scale, so a quiet input never comes out louder than that.
class TDSPLnShaper : public TDSPShaper {
public:
    void UpdateCoefficients() override;

protected:
    TDSPLnShaper(double linear, double weight, double echo) : Linear(linear), Weight(weight), Echo(echo) {}
    double Curve(double x) override;
    const double Linear, Weight, Echo;
    double Floor = 0;
};

class TDSPLnShaper1 : public TDSPLnShaper {
public:
    TDSPLnShaper1() : TDSPLnShaper(0, 1, 0) {}
};
class TDSPLnShaper2 : public TDSPLnShaper {
public:
    TDSPLnShaper2() : TDSPLnShaper(1, 0.3, 0) {}
};
class TDSPLnShaper3 : public TDSPLnShaper {
public:
    TDSPLnShaper3() : TDSPLnShaper(1, -0.5, 0) {}
};
class TDSPLnShaper4 : public TDSPLnShaper {
public:
    TDSPLnShaper4() : TDSPLnShaper(1, 0.5, static_cast<float>(1.0 / 44)) {}
};

class TDSPTanShaper1 : public TDSPShaper {
protected:
    double Curve(double x) override;
};

// x less a tenth of its cotangent, limited to -3..3.
class TDSPCoTanShaper1 : public TDSPShaper {
protected:
    double Curve(double x) override;
};

class TDSPPowerShaper1 : public TDSPShaper {
protected:
    double Curve(double x) override;
};

class TDSPSinShaper1 : public TDSPShaper {
protected:
    double Curve(double x) override;
};

// An inverting soft saturation: the output runs against the input towards -1 or 1.
class TDSPExpShaper2 : public TDSPShaper {
protected:
    double Curve(double x) override;
};

class TDSPSqrtShaper2 : public TDSPShaper {
protected:
    double Curve(double x) override;
};
