#pragma once

#include <cstdint>

// The clipper of the two distortion units: a sample amplified by Gain, then reset to a value of
// its own where it falls below the lower threshold (a value that is not a number too) or rises
// above the upper one. The lower test comes first: with the thresholds crossed, every sample
// below the lower one takes the lower reset, and every other one the upper reset.
struct TResetClipper {
    // The four limits in the order of the units' parameters.
    enum TLimit : int32_t { kUpper, kResetAbove, kLower, kResetBelow };

    void SetLimit(int32_t Limit, double Value) {
        switch (Limit) {
        case kUpper:
            Upper = Value;
            break;
        case kResetAbove:
            ResetAbove = Value;
            break;
        case kLower:
            Lower = Value;
            break;
        case kResetBelow:
            ResetBelow = Value;
            break;
        default:
            break;
        }
    }
    double operator()(double X) const {
        const double v = X * Gain;
        if (!(v >= Lower)) {
            return ResetBelow;
        }
        return v > Upper ? ResetAbove : v;
    }

    double Gain = 1.0;
    double Upper = 1.0;
    double ResetAbove = 1.0;
    double Lower = -1.0;
    double ResetBelow = -1.0;
};

// Out := Wet x the clipped input + Dry x the input, over Frames interleaved stereo frames. Pre
// (Channel, Value) gives what the clipper takes from an input value, Post (Channel, Value) what
// the output takes from the clipper's value; the dry part is always the input as it came.
template <class TPre, class TPost>
void RunResetClipper(const TResetClipper& Clipper, const double* In, double* Out, int32_t Frames, double Wet,
                     double Dry, TPre&& Pre, TPost&& Post) {
    for (int32_t k = 0; k < 2 * Frames; k += 2) {
        for (int32_t c = 0; c < 2; ++c) {
            const double x = In[k + c];
            Out[k + c] = Wet * Post(c, Clipper(Pre(c, x))) + Dry * x;
        }
    }
}
