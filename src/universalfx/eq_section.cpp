/*
 * Runs each channel through its own equaliser on a side buffer and mixes the result with the
 * untouched input, once SetContext has given the section and both equalisers the context that sets
 * the block length.
 */
#include "universalfx/eq_section.h"

#include "dsp/signal_constants.h"

TZulkEq::TZulkEq() {
    EqLeft.ShareContext();
    EqRight.ShareContext();
}

void TZulkEq::SetContext(TDSPContext* ctx) {
    TDSPStereoEffect::SetContext(ctx);
    EqLeft.SetContext(Context);
    EqRight.SetContext(Context);
}

void TZulkEq::ProcessStereo(double* left, double* right) {
    const double* noise = DenormalNoise;
    const int32_t count = Context->MsLength;
    double* eqL = LeftBuffer.data();
    double* eqR = RightBuffer.data();
    for (int32_t i = 0; i < count; ++i) {
        // The noise keeps the filters out of slow denormal numbers on silent input.
        eqL[i] = (left[i] + noise[i]) * InputGain;
        eqR[i] = (right[i] + noise[i]) * InputGain;
    }
    EqLeft.ProcessBuffer(eqL);
    EqRight.ProcessBuffer(eqR);
    for (int32_t i = 0; i < count; ++i) {
        left[i] = eqL[i] * OutWetLeft + Dry(left[i], OutDryLeft);
        right[i] = eqR[i] * OutWetRight + Dry(right[i], OutDryRight);
    }
}
