#include "universalfx/synth_card_base.h"

TSynthCardSynthBase::TSynthCardSynthBase() {
    // The first processing start sets 4/4 at 100 beats per minute, so that the sections' tick
    // lengths mean something before a host sends a tempo.
    TempoAware = true;
}

void TSynthCardSynthBase::InitPlugin() {
    TSynthcardGFXSynth::InitPlugin();
    if (!Inputs.empty()) {
        Inputs[0].IsAudio = false;
    }
}

void TSynthCardSynthBase::AllSoundOff(int32_t Channel) {
    TSynthcardGFXSynth::AllSoundOff(Channel);
    LastNote = 60;
    LastVelocity = 100;
}
