#pragma once

#include "universalfx/gfx_synth.h"

#include <cstdint>

// The layer between the multi-effect engine and its unit that an instrument built on the engine
// would fill with voices. The unit plays no notes and makes no voice, so all it keeps of the
// layer is its defaults, its tempo awareness and the marking of its audio input.
class TSynthCardSynthBase : public TSynthcardGFXSynth {
public:
    TSynthCardSynthBase();

    // An instrument has no audio input: input 0 is marked as none.
    void InitPlugin() override;
    void AllSoundOff(int32_t Channel) override;

    int16_t LastNote = 60;
    int16_t LastVelocity = 100;
    float VoiceGain = 1.0f;
};
