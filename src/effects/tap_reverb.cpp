/*
 * Turns tap fractions into positions in the delay line. A changed fraction or a resized line
 * raises BuffersChanged, and the next UpdateBuffers places the taps.
 */
#include "effects/tap_reverb.h"

#include "platform/rounding.h"

TTapReverb::TTapReverb(int32_t Taps, int32_t FirstFraction) : TapCount(Taps), FirstFraction(FirstFraction) {
    SetLevelParams(kDry, kWet, kFeedback);
    SetLengthParams(kUnit, kLength);
}

void TTapReverb::ParameterChanged(int32_t Index) {
    TSynthcardReverb::ParameterChanged(Index);
    if (Index >= FirstFraction && Index < FirstFraction + TapCount) {
        TapFraction[static_cast<std::size_t>(Index - FirstFraction)] = GetParamFloat(Index) * double{0.001f};
        BuffersChanged = true;
    }
}

void TTapReverb::UpdateBuffers() {
    // The base call must come first: it settles LineSize, which PlaceTaps multiplies and divides
    // by and which must not be 0.
    TSynthcardReverb::UpdateBuffers();
    if (BuffersChanged) {
        BuffersChanged = false;
        PlaceTaps();
    }
}

void TTapReverb::PlaceTaps() {
    for (int32_t t = 0; t < TapCount; ++t) {
        const auto k = static_cast<std::size_t>(t);
        // A fraction near 1 of a short line rounds to its end, which is its start.
        TapPos[k] = RoundToInt3(LineSize * TapFraction[k]) % static_cast<int64_t>(LineSize);
    }
}
