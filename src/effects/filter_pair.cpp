/*
 * Runs one filter per stereo channel and gives both the same settings, so the channels differ only
 * in their signal and filter state.
 */
#include "effects/filter_pair.h"

#include <algorithm>

TFilterPair::TFilterPair() {
    LeftFilter.ShareContext();
    RightFilter.ShareContext();
}

void TFilterPair::SetContext(TDSPContext* Ctx) {
    LeftFilter.SetContext(Ctx);
    RightFilter.SetContext(Ctx);
}

// The type goes to the multi-filter itself; the other settings go to the filter object inside it
// and are dropped for a channel that has none.
void TFilterPair::Set(TSetting Setting, double Value) {
    for (TDSPMultiFilter* filter : {&LeftFilter, &RightFilter}) {
        if (Setting == kType) {
            filter->SetFilterType(Value);
            continue;
        }
        if (!filter->Filter) {
            continue;
        }
        switch (Setting) {
        case kCutoff:
            filter->Filter->SetCutoff(Value);
            break;
        case kQ:
            // Q and bandwidth arrive in thousandths: 500 becomes 0.5.
            filter->Filter->SetResonance(Value * 0.001);
            break;
        case kBandwidth:
            filter->Filter->SetBandwidth(Value * 0.001);
            break;
        default:
            break;
        }
    }
}

// Maps a run of parameters that starts at First: the switch, then the settings in TSetting order.
// With First 20, index 20 sets On and index 22 becomes setting 1. False tells the caller that the
// index lies outside the run.
bool TFilterPair::ApplyFeedbackFilter(int32_t Index, int32_t First, float Value, bool& On) {
    if (Index == First) {
        On = Value > 0;
        return true;
    }
    if (Index > First && Index <= First + kBandwidth + 1) {
        Set(static_cast<TSetting>(Index - First - 1), Value);
        return true;
    }
    return false;
}

void TFilterPair::RunBlock(const double* Source, double* Target, int32_t Frames) {
    // Chunks of the stack's own, so no block length of any rate can overrun them.
    constexpr int32_t kChunk = 64;
    double source[2][kChunk];
    double target[2][kChunk];
    for (int32_t start = 0; start < Frames; start += kChunk) {
        // 150 frames run as 64, 64 and 22. A chunk is read in full before it is written, so Source
        // and Target may be the same buffer.
        const int32_t n = std::min(kChunk, Frames - start);
        const double* in = Source + 2 * start;
        for (int32_t i = 0; i < n; ++i) {
            source[0][i] = in[2 * i];
            source[1][i] = in[2 * i + 1];
        }
        LeftFilter.ProcessRun(source[0], target[0], n);
        RightFilter.ProcessRun(source[1], target[1], n);
        double* out = Target + 2 * start;
        for (int32_t i = 0; i < n; ++i) {
            out[2 * i] = target[0][i];
            out[2 * i + 1] = target[1][i];
        }
    }
}

double TFilterPair::LoopGain() const {
    return std::max(LeftFilter.LoopGain(), RightFilter.LoopGain());
}
