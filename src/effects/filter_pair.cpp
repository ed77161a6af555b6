#include "effects/filter_pair.h"

TFilterPair::TFilterPair() {
    LeftFilter.ShareContext();
    RightFilter.ShareContext();
}

void TFilterPair::SetContext(TDSPContext* Ctx) {
    LeftFilter.SetContext(Ctx);
    RightFilter.SetContext(Ctx);
}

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
