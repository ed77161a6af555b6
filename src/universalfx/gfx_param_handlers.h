#pragma once

#include <cstdint>

class TSynthcardGFXSynth;

// What the multi-effect does with its engine parameters, as two tables of handlers found by the
// parameter's identifier. Each handler serves a parameter or a run of parameters named by the
// first one's name; Index is the parameter's place in that run.

// A change of a parameter that is no modulation target, with its stored value (that of its left
// twin when the section's channel mode makes the right follow the left).
struct TGfxParamChange {
    int32_t First; // the identifier the handler's run begins with
    int32_t Index;
    int32_t Value;
    float Float;
    bool On; // Value is 1
};
using TGfxParamHandler = void (*)(TSynthcardGFXSynth& Synth, const TGfxParamChange& Change);

struct TGfxParamEntry {
    TGfxParamHandler Handler = nullptr; // null: the parameter does nothing of its own here
    int16_t First = 0;
};
const TGfxParamEntry& GfxParamHandler(int32_t Id);

// A modulation target's setter, given the target's value after modulation.
using TGfxTargetHandler = void (*)(TSynthcardGFXSynth& Synth, int32_t Index, double Value);

struct TGfxTargetEntry {
    TGfxTargetHandler Handler = nullptr; // null: no setter
    int16_t First = 0;
};
const TGfxTargetEntry& GfxTargetHandler(int32_t Id);
