#pragma once

#include "dsp/dsp_shaper.h"

// Fuzz curves: saturations of different hardness mixed with the dry input. All are odd: a
// negative input gives the negative of the positive one's output.

// A parabola, 2m - m², mixed with the input.
class TDSPFuzzShaper1 : public TDSPShaper {
protected:
    double Curve(double x) override;
};

// A strong soft clip, gain 32 S, mixed with the input. Where the shape makes the curve's pole
// reachable, the magnitude it sees is limited well before the pole.
class TDSPFuzzShaper2 : public TDSPShaper {
public:
    void UpdateCoefficients() override;

protected:
    double Curve(double x) override;
    double Knee = 0, Reach = 0;
};

// A soft clip that grows harder with the shape.
class TDSPFuzzShaper3 : public TDSPShaper {
public:
    void UpdateCoefficients() override;

protected:
    double Curve(double x) override;
    double Knee = 0;
};

// A sine arc scaled to reach 1 at 1/S, and 1 beyond.
class TDSPFuzzShaper4 : public TDSPShaper {
public:
    void UpdateCoefficients() override;

protected:
    double Curve(double x) override;
    double Width = 0, Gain = 0;
};

// x (m + k) / (m² + (k - 1) m + 1) with k = 10 S: a boost that falls back for loud inputs.
class TDSPFuzzShaper5 : public TDSPShaper {
protected:
    double Curve(double x) override;
};
