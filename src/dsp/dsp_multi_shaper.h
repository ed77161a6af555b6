#pragma once

#include "dsp/dsp_shaper.h"

#include <memory>

// A new shaper of the class that a type number (0..50) calls for; the unused numbers give the
// null shaper.
std::unique_ptr<TDSPShaper> CreateShaperOfType(int32_t type);

// The shaper an effect owns when it offers the shaper type as a parameter: it replaces the
// shaper it wraps whenever the type changes and passes everything else on. The owner holds the
// DSP lock around a type change while audio runs.
class TDSPMultiShaper1 : public TDSPShaper {
public:
    TDSPMultiShaper1();

    void SetShaperType(double value) override;
    virtual void CreateShaper();
    void UpdateCoefficients() override;
    void ProcessSample() override;
    void ProcessBuffer(double* buffer) override;

    std::unique_ptr<TDSPShaper> Shaper;

protected:
    double Curve(double x) override { return x; }
};
