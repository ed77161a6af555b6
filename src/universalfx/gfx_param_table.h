#pragma once

#include <array>
#include <cstdint>

// How a descriptor is filled: plain integers, a float range in steps of 0.1 (the LFO rates), or
// integers shown in steps of 0.1 (the chorus sizes).
enum class TGfxFiller : uint8_t { Int, Float, Scaled };

// One engine parameter as the multi-effect describes it.
struct TGfxParam {
    int16_t Id;
    const char* Name;
    int16_t DisplayKind;
    int32_t Min;
    int32_t Max;
    int32_t Default;
    uint8_t Flags;
    const char* Hint;
    TGfxFiller Filler;
    bool Global; // one value for the unit, not one per program
};

inline constexpr int32_t kGfxEngineParams = 317;

// The engine's parameters in identifier order: row n describes identifier n.
extern const std::array<TGfxParam, kGfxEngineParams> kGfxParams;

// One target the modulation can reach: an engine parameter and the name a destination shows.
struct TGfxModTarget {
    int16_t Id;
    const char* Name;
};

inline constexpr int32_t kGfxModTargets = 134;

// Entry 0 is no target ("---"); entries 1..133 in the order the destinations count them.
extern const std::array<TGfxModTarget, kGfxModTargets> kGfxModTargetTable;
