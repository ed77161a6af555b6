#pragma once

#include <cstdint>

// What a document needs of its effect loader: the effect it holds runs on the document's own
// playback block, so that the user hears the effect while adjusting it. The plug-in layer's
// loader implements it.
class TDocumentEffect {
public:
    virtual ~TDocumentEffect() = default;

    // The loader holds an effect.
    virtual bool HasEffect() const = 0;
    virtual int32_t SampleRate() const = 0;
    // Gives the effect a new rate; nothing when the rate is the one it has.
    virtual void SetSampleRate(int32_t rate) = 0;
    // Runs the effect over count values of interleaved stereo floats in place (one block of the
    // engine); false, and the values unchanged, when the effect did not process them.
    virtual bool ProcessBuffer(float* buffer, int32_t count) = 0;
};
