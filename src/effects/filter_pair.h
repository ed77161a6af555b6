#pragma once

#include "dsp/filters/multi_filter.h"

#include <cstdint>

// A left and a right filter that a unit sets alike from its "Filter Type", "Cutoff", "Q" and
// "Bandwidth" parameters: the type number (0..50), the cutoff in Hz, Q and bandwidth x 0.001.
struct TFilterPair {
    enum TSetting : int32_t { kType, kCutoff, kQ, kBandwidth };

    TFilterPair();
    void SetContext(TDSPContext* Ctx);
    void Set(TSetting Setting, double Value);
    // One value through a channel's filter.
    double Left(double Value) { return Run(LeftFilter, Value); }
    double Right(double Value) { return Run(RightFilter, Value); }

    TDSPMultiFilter LeftFilter;
    TDSPMultiFilter RightFilter;

private:
    static double Run(TDSPMultiFilter& Filter, double Value) {
        Filter.Input = Value;
        Filter.ProcessSample();
        return Filter.Output;
    }
};
