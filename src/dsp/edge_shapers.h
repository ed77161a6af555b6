#pragma once

#include "dsp/dsp_shaper.h"

// Shapers that reshape the quiet part of the wave (below the amount A) and pass the rest: above
// a shape of one half they bend it towards silence, below it they lift it to a step.
class TDSPEdgeCrushShaper : public TDSPShaper {
public:
    void UpdateCoefficients() override;

protected:
    double Step = 0; // 0.75 A: the level the quiet part is lifted to
};

class TDSPPulseWidthShaper1 : public TDSPEdgeCrushShaper {
protected:
    double Curve(double x) override;
};

class TDSPEdgeCrushShaper1 : public TDSPEdgeCrushShaper {
protected:
    double Curve(double x) override;
};

class TDSPEdgeCrushShaper2 : public TDSPEdgeCrushShaper {
public:
    void UpdateCoefficients() override;

protected:
    double Curve(double x) override;
    double Lift = 0, Slope = 0, SteepSlope = 0;
};

// Turns the quiet part (above a shape of one half) or the loud part (below it) over.
class TDSPPeakInvertShaper1 : public TDSPShaper {
public:
    void UpdateCoefficients() override;

protected:
    double Curve(double x) override;
    double Base = 0, LoudSlope = 0, QuietSlope = 0;
};

// Quietens what reaches the shape amount and boosts what stays below it.
class TDSPPeakInvertShaper2 : public TDSPShaper {
protected:
    double Curve(double x) override;
};
