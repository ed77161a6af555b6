#pragma once

#include "dsp/three_band_eq.h"
#include "universalfx/stereo_effect.h"

// The equaliser section: one three-band equaliser per channel; the owner sets their bands,
// frequency and Q.
class TZulkEq : public TDSPStereoEffect {
public:
    TZulkEq();

    void SetContext(TDSPContext* ctx) override;
    void ProcessStereo(double* left, double* right) override;

    TDSP3BandEQ EqLeft;
    TDSP3BandEQ EqRight;
};
