#include "dsp/dsp_multi_shaper.h"

#include "dsp/curve_shapers.h"
#include "dsp/edge_shapers.h"
#include "dsp/fuzz_shapers.h"
#include "dsp/level_shapers.h"

namespace {

template <class T> std::unique_ptr<TDSPShaper> Make() {
    return std::make_unique<T>();
}

using TShaperFactory = std::unique_ptr<TDSPShaper> (*)();

// Type numbers 0 to 34; 35 to 49 are unused, 50 is the test shaper.
const TShaperFactory kFactories[35] = {
    Make<TDSPNullShaper>,     Make<TDSPPulseWidthShaper1>, Make<TDSPEdgeCrushShaper1>,
    Make<TDSPSquareShaper1>,  Make<TDSPSquareShaper2>,     Make<TDSPSquareShaper3>,
    Make<TDSPSquareShaper4>,  Make<TDSPQuantizeShaper1>,   Make<TDSPMinimumShaper1>,
    Make<TDSPMaximumShaper1>, Make<TDSPEdgeCrushShaper2>,  Make<TDSPRandomShaper1>,
    Make<TDSPRandomShaper2>,  Make<TDSPNullShaper>,        Make<TDSPPeakInvertShaper1>,
    Make<TDSPSqrtShaper1>,    Make<TDSPSquareShaper5>,     Make<TDSPExpShaper1>,
    Make<TDSPLnShaper1>,      Make<TDSPLnShaper2>,         Make<TDSPLnShaper3>,
    Make<TDSPLnShaper4>,      Make<TDSPTanShaper1>,        Make<TDSPCoTanShaper1>,
    Make<TDSPPowerShaper1>,   Make<TDSPSinShaper1>,        Make<TDSPPeakInvertShaper2>,
    Make<TDSPExpShaper2>,     Make<TDSPSqrtShaper2>,       Make<TDSPNullShaper>,
    Make<TDSPFuzzShaper1>,    Make<TDSPFuzzShaper2>,       Make<TDSPFuzzShaper3>,
    Make<TDSPFuzzShaper4>,    Make<TDSPFuzzShaper5>,
};

} // namespace

std::unique_ptr<TDSPShaper> CreateShaperOfType(int32_t type) {
    if (type >= 0 && type < 35)
        return kFactories[type]();
    return type == 50 ? Make<TDSPTestShaper1>() : Make<TDSPNullShaper>();
}

TDSPMultiShaper1::TDSPMultiShaper1() : Shaper(std::make_unique<TDSPNullShaper>()) {}

void TDSPMultiShaper1::SetShaperType(double value) {
    TDSPShaper::SetShaperType(value);
    CreateShaper();
}

void TDSPMultiShaper1::CreateShaper() {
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
    Shaper->ProcessBuffer(buffer);
}
