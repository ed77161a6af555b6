#pragma once

#include "dsp/filters/multi_filter.h"
#include "effects/unit_hints.h"
#include "effects/unit_params.h"

#include <array>
#include <cstdint>

// A left and a right filter that a unit sets alike from its "Filter Type", "Cutoff", "Q" and
// "Bandwidth" parameters: the type number (0..50), the cutoff in Hz, Q and bandwidth x 0.001.
struct TFilterPair {
    enum TSetting : int32_t { kType, kCutoff, kQ, kBandwidth };

    TFilterPair();
    void SetContext(TDSPContext* Ctx);
    void Set(TSetting Setting, double Value);
    // Parameter Index of a feedback filter whose parameters start at First (FeedbackFilterRows):
    // its switch into On, its settings into both filters. False for a parameter not its own.
    bool ApplyFeedbackFilter(int32_t Index, int32_t First, float Value, bool& On);
    // One value through a channel's filter.
    double Left(double Value) { return Run(LeftFilter, Value); }
    double Right(double Value) { return Run(RightFilter, Value); }
    // Frames interleaved stereo frames through the two filters into Target, interleaved too: a
    // channel at a time, so a block runs without a virtual call per sample.
    void RunBlock(const double* Source, double* Target, int32_t Frames);
    // The larger LoopGain of the two filters.
    double LoopGain() const;

    TDSPMultiFilter LeftFilter;
    TDSPMultiFilter RightFilter;

private:
    static double Run(TDSPMultiFilter& Filter, double Value) {
        Filter.Input = Value;
        Filter.ProcessSample();
        return Filter.Output;
    }
};

// The parameters of a delay unit's feedback filter, from First on: "Filter" (on or off), "Filter
// Type", "Cutoff", "Q" and "Bandwidth", with their controls on the filter's panel.
constexpr std::array<TUnitParam, 5> FeedbackFilterRows(int32_t First, int32_t Panel) {
    return {{
        {First, "Filter", 11, 0, 1, 0, 0, "", kChoiceField, Panel, 24, 66, "Filter Power", 0x22},
        {First + 1, "Filter Type", 39, 0, 50, 0, 1, "Filter type", kChoiceField, Panel, 48, 66, "Filter Type",
         0x22},
        {First + 2, "Cutoff", 49, 10, 16384, 4096, 1, kCutoffHint, kKnob, Panel, 26, 144, "C", 0},
        {First + 3, "Q", 59, 1, 1000, 1, 1, "Filter Resonance or Q", kKnob, Panel, 26, 190, "Q", 0},
        {First + 4, "Bandwidth", 59, 1, 1000, 1, 1, "Filter Bandwidth - for bandpass and notch filters",
         kKnob, Panel, 26, 236, "B", 0},
    }};
}
