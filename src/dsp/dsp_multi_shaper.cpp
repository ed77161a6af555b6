/*
 * Builds shapers from type numbers and wraps the current one, so an owner keeps a single object
 * while the curve class behind it changes. A type change first limits the number, then
 * CreateShaper makes the replacement and gives it the stored Shape and Context. Samples and
 * buffers go straight to the wrapped shaper, so the wrapper's own Curve takes no part.
 */
#include "dsp/dsp_multi_shaper.h"

#include "dsp/curve_shapers.h"
#include "dsp/edge_shapers.h"
#include "dsp/fuzz_shapers.h"
#include "dsp/level_shapers.h"

namespace {

template <class T> std::unique_ptr<TDSPShaper> MakeShaper() {
    return std::make_unique<T>();
}

using TShaperFactory = std::unique_ptr<TDSPShaper> (*)();

// Type numbers 0 to 34; 35 to 49 are unused, 50 is the test shaper.
const TShaperFactory kFactories[35] = {
    MakeShaper<TDSPNullShaper>,     MakeShaper<TDSPPulseWidthShaper1>, MakeShaper<TDSPEdgeCrushShaper1>,
    MakeShaper<TDSPSquareShaper1>,  MakeShaper<TDSPSquareShaper2>,     MakeShaper<TDSPSquareShaper3>,
    MakeShaper<TDSPSquareShaper4>,  MakeShaper<TDSPQuantizeShaper1>,   MakeShaper<TDSPMinimumShaper1>,
    MakeShaper<TDSPMaximumShaper1>, MakeShaper<TDSPEdgeCrushShaper2>,  MakeShaper<TDSPRandomShaper1>,
    MakeShaper<TDSPRandomShaper2>,  MakeShaper<TDSPNullShaper>,        MakeShaper<TDSPPeakInvertShaper1>,
    MakeShaper<TDSPSqrtShaper1>,    MakeShaper<TDSPSquareShaper5>,     MakeShaper<TDSPExpShaper1>,
    MakeShaper<TDSPLnShaper1>,      MakeShaper<TDSPLnShaper2>,         MakeShaper<TDSPLnShaper3>,
    MakeShaper<TDSPLnShaper4>,      MakeShaper<TDSPTanShaper1>,        MakeShaper<TDSPCoTanShaper1>,
    MakeShaper<TDSPPowerShaper1>,   MakeShaper<TDSPSinShaper1>,        MakeShaper<TDSPPeakInvertShaper2>,
    MakeShaper<TDSPExpShaper2>,     MakeShaper<TDSPSqrtShaper2>,       MakeShaper<TDSPNullShaper>,
    MakeShaper<TDSPFuzzShaper1>,    MakeShaper<TDSPFuzzShaper2>,       MakeShaper<TDSPFuzzShaper3>,
    MakeShaper<TDSPFuzzShaper4>,    MakeShaper<TDSPFuzzShaper5>,
};

} // namespace

std::unique_ptr<TDSPShaper> CreateShaperOfType(int32_t type) {
    if (type >= 0 && type < 35)
        return kFactories[type]();
    // Numbers outside the table other than 50, negative ones included, end in the null shaper, so
    // the result is never null.
    return type == 50 ? MakeShaper<TDSPTestShaper1>() : MakeShaper<TDSPNullShaper>();
}

TDSPMultiShaper1::TDSPMultiShaper1() : Shaper(std::make_unique<TDSPNullShaper>()) {}

void TDSPMultiShaper1::SetShaperType(double value) {
    // This sets the limited ShaperType that CreateShaper reads. Its UpdateCoefficients call still
    // reaches the old shaper, which is replaced right after.
    TDSPShaper::SetShaperType(value);
    CreateShaper();
}

void TDSPMultiShaper1::CreateShaper() {
    // Shaper is null from here until the assignment, and ProcessSample doesn't test for that, so
    // no sample may be processed in between.
    Shaper.reset();
    Shaper = CreateShaperOfType(ShaperType);
    Shaper->SetShape(Shape);
    Shaper->SetContext(Context);
}

void TDSPMultiShaper1::UpdateCoefficients() {
    if (Shaper)
        Shaper->SetShape(Shape);
}

void TDSPMultiShaper1::ProcessSample() {
    Shaper->Input = Input;
    Shaper->ProcessSample();
    Output = Shaper->Output;
}

void TDSPMultiShaper1::ProcessBuffer(double* buffer) {
    // Bypasses the wrapper's Input and Output, which keep their earlier values.
    Shaper->ProcessBuffer(buffer);
}
