#pragma once

#include "universalfx/gfx_param_table.h"

#include <array>
#include <cstdint>

// The engine parameters of a left channel that have a right twin, and their twins: in channel
// mode "Left" a section's right channel follows the left settings.
struct TGfxTwin {
    int16_t Left;
    int16_t Right;
};

inline constexpr TGfxTwin kGfxTwins[] = {
    // distortion: drives, left filter 1 / right filter 1, left filter 2 / right filter 2, types
    {41, 42},
    {43, 53},
    {44, 54},
    {45, 55},
    {46, 56},
    {47, 57},
    {48, 58},
    {49, 59},
    {50, 60},
    {51, 61},
    {52, 62},
    {65, 66},
    // phaser: phase, depth, feedback, LFO waveform, amplitude and frequency, stages
    {80, 81},
    {82, 83},
    {84, 85},
    {88, 89},
    {90, 91},
    {92, 93},
    {94, 95},
    // delay: lengths, feedback, filter power, cutoff, resonance, bandwidth, type
    {103, 104},
    {109, 110},
    {111, 115},
    {112, 116},
    {113, 117},
    {114, 118},
    {119, 120},
    // chorus: lengths, feedback, LFO waveforms, amplitudes and frequencies, sizes
    {131, 132},
    {133, 134},
    {137, 139},
    {138, 140},
    {141, 143},
    {142, 144},
    {145, 147},
    {146, 148},
    {149, 150},
    // filter loop: filter k of the left with filter k of the right (length, type, C, Q, B)
    {156, 176},
    {157, 177},
    {158, 178},
    {159, 179},
    {160, 180},
    {161, 181},
    {162, 182},
    {163, 183},
    {164, 184},
    {165, 185},
    {166, 186},
    {167, 187},
    {168, 188},
    {169, 189},
    {170, 190},
    {171, 191},
    {172, 192},
    {173, 193},
    {174, 194},
    {175, 195},
    // equaliser: low, mid, high, frequency, power
    {211, 216},
    {212, 217},
    {213, 218},
    {214, 219},
    {215, 220},
};

// For every identifier: its right twin (when it is a left one) and its left twin (when it is a
// right one), -1 where there is none.
struct TGfxTwinMap {
    std::array<int16_t, kGfxEngineParams> RightOf{};
    std::array<int16_t, kGfxEngineParams> LeftOf{};
};

constexpr TGfxTwinMap MakeGfxTwinMap() {
    TGfxTwinMap map{};
    map.RightOf.fill(-1);
    map.LeftOf.fill(-1);
    for (const TGfxTwin& twin : kGfxTwins) {
        map.RightOf[static_cast<std::size_t>(twin.Left)] = twin.Right;
        map.LeftOf[static_cast<std::size_t>(twin.Right)] = twin.Left;
    }
    return map;
}

inline constexpr TGfxTwinMap kGfxTwinMap = MakeGfxTwinMap();
