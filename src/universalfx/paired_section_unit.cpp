/*
 * Turns a parameter change into a setter call on the section, choosing first whose value to send.
 * A change passes through ParameterChanged to Apply, which may swap a right parameter's value for
 * its left partner's and then calls the shared setter or hands over to ApplyOwn. ChannelMode
 * steers that choice, so it is updated before anything is applied.
 */
#include "universalfx/paired_section_unit.h"

#include <algorithm>
#include <vector>

TPairedSectionUnit::TPairedSectionUnit(int32_t ParamCount, std::span<const TPair> Pairs,
                                       bool CrossedInversion)
    : fModeParam(ParamCount - 3), fPairs(Pairs), fCrossedInversion(CrossedInversion) {}

void TPairedSectionUnit::ParameterChanged(int32_t Index) {
    TEffectXBase::ParameterChanged(Index);
    if (Index == fModeParam) {
        ChannelMode = GetParamInt(Index);
        // A new mode can change the source of a right parameter without its own value changing, so
        // the whole range is sent again.
        for (int32_t i = kWetGain; i < fModeParam + 3; ++i) {
            if (i != fModeParam) {
                Apply(i);
            }
        }
        return;
    }
    Apply(Index);
    // In mode 1 the right setting depends on the left one, so a left change must reach the right
    // channel too.
    if (ChannelMode == 1) {
        const auto pair =
            std::find_if(fPairs.begin(), fPairs.end(), [&](const TPair& p) { return p.Left == Index; });
        if (pair != fPairs.end()) {
            Apply(pair->Right);
        }
    }
}

void TPairedSectionUnit::Apply(int32_t Index) {
    int32_t source = Index;
    const auto pair =
        std::find_if(fPairs.begin(), fPairs.end(), [&](const TPair& p) { return p.Right == Index; });
    // With a pair {20, 21} in mode 1, applying 21 reads the value of 20 but still drives the
    // setter of 21.
    if (pair != fPairs.end() && (ChannelMode == 1 || (ChannelMode != 0 && pair->Always))) {
        source = pair->Left;
    }
    const float v = GetParamFloat(source);
    const bool on = GetParamInt(source) == 1;
    if (Index == kWetGain) {
        Section->SetWetGain(Gain(v));
    } else if (Index == kPan) {
        Section->SetPan(Balance(v));
    } else if (Index == kMix) {
        Section->SetMix(Balance(v));
    } else if (Index == kInvertLeft) {
        fCrossedInversion ? Section->SetInvertRight(on) : Section->SetInvertLeft(on);
    } else if (Index == kInvertRight) {
        fCrossedInversion ? Section->SetInvertLeft(on) : Section->SetInvertRight(on);
    } else if (Index == fModeParam + 1) {
        Section->SetDryGain(Gain(v));
    } else if (Index == fModeParam + 2) {
        Section->SetInputAmount(Gain(v));
    } else {
        ApplyOwn(Index, source);
    }
}

int32_t TPairedSectionUnit::GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text,
                                                 double Value) {
    static const std::vector<std::string> modes{"LeftRight", "Left"};
    return ControllerDisplay(Kind, Number, Text, Value, fModeParam, modes);
}
