#pragma once

#include <cstdint>
#include <span>

// The editor panels of the multi-effect, by their index in the plug-in's Panels: the body and the
// title panel come first, then the engine's panels in the order it makes them, then the unit's.
enum TGfxPanel : int32_t {
    kReverbPanel = 2,
    kChorusPanel,
    kDistortionPanel,
    kXFilterPanel,
    kDelayPanel,
    kPhaserPanel,
    kFxOutPanel,
    kFxPanel,
    kFxModPanel,
    kLimiterPanel,
    kOutFilterPanel,
    kEqPanel,
    kGfxUnitPanel,
};

// The editor's control kinds (named apart from the effect units' own, which a unity batch
// may hold beside these).
enum : int32_t { kGfxKnob = 1, kGfxSwitch = 22, kGfxValueField = 23, kGfxChoiceField = 25 };

// Where an engine parameter's control stands.
struct TGfxPlacement {
    int16_t Id;
    int32_t Panel;
    int32_t Kind;
    int32_t Top;
    int32_t Left;
    const char* Caption;
    int32_t StyleBits;
    int32_t StyleIndex;
};

// Every engine parameter but "FX Reset", by identifier: the section panels' and, for the twenty
// global ones, the unit panel's.
std::span<const TGfxPlacement> GfxPlacements();

// A sub-preset group of the multi-effect: the parameters of engine identifiers First..Last (and
// ExtraFirst..ExtraLast unless -1) and the panel of the group's button.
struct TGfxSubPresetGroup {
    int32_t Id;
    const char* Name;
    int16_t First;
    int16_t Last;
    int16_t ExtraFirst;
    int16_t ExtraLast;
    int32_t Panel;
};

// The seven sections' groups and the one of "FX Out", in the order of their buttons.
std::span<const TGfxSubPresetGroup> GfxSubPresetGroups();
