#pragma once

#include "universalfx/effect_x_base.h"

#include <cstdint>
#include <span>
#include <string>

// The base of the section units with a left and a right channel of their own settings (ChorusX,
// PhaserX). Their first five parameters set the section's wet gain, pan, mix and the two
// inversions, their last three the channel mode, the dry gain and the input amount; a channel
// mode makes right parameters take their left partners' values.
class TPairedSectionUnit : public TEffectXBase {
public:
    enum : int32_t { kWetGain = 10, kPan, kMix, kInvertLeft, kInvertRight };

    // A left parameter and its right partner. The right one takes the left value in mode 1, and
    // in every mode but 0 when Always.
    struct TPair {
        int32_t Left;
        int32_t Right;
        bool Always;
    };

    int32_t ChannelMode = 0;

    int32_t GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value) override;

protected:
    // ParamCount: the unit's parameter count, the channel mode, dry gain and input amount being
    // its last three. CrossedInversion: "InvL" turns the right wet signal over and "InvR" the left.
    TPairedSectionUnit(int32_t ParamCount, std::span<const TPair> Pairs, bool CrossedInversion);

    void ParameterChanged(int32_t Index) override;
    // The unit's own parameter Index into the section, with the value of parameter Source (its
    // left partner where the mode says so).
    virtual void ApplyOwn(int32_t Index, int32_t Source) = 0;

private:
    void Apply(int32_t Index);

    int32_t fModeParam;
    std::span<const TPair> fPairs;
    bool fCrossedInversion;
};
