/*
 * Places the multi-effect's controls, registers its sub-preset groups and carries out a choice
 * from the beat menu. The tables speak in engine identifiers, and ParamOfId turns these into
 * parameter indexes, with a negative entry where there is no parameter. Placement and grouping
 * skip such entries, so a table may name identifiers that the unit lacks.
 */
#include "platform/dsp_lock.h"
#include "plugin/param_descriptor.h"
#include "plugin/plugin_editor.h"
#include "universalfx/gfx_placements.h"
#include "universalfx/gfx_synth.h"

namespace {

// Ranges include both ends, and -1 marks a missing second range. Reverb covers 12..34 and
// 311..312; Fx covers 0..290 and so overlaps the sections' first ranges.
constexpr TGfxSubPresetGroup kSubPresetGroups[] = {
    {10, "Reverb", 12, 34, 311, 312, kReverbPanel},
    {12, "Chorus", 124, 152, -1, -1, kChorusPanel},
    {11, "Distortion", 35, 73, 315, 316, kDistortionPanel},
    {13, "XFilter", 153, 204, -1, -1, kXFilterPanel},
    {15, "Phaser", 74, 98, -1, -1, kPhaserPanel},
    {14, "Delay", 99, 123, -1, -1, kDelayPanel},
    {16, "Eq", 205, 222, -1, -1, kEqPanel},
    {17, "Fx", 0, 290, -1, -1, kFxOutPanel},
};

constexpr int32_t kDelayTimeUnit = 100;
constexpr int32_t kDelayLeft = 103;
constexpr int32_t kDelayRight = 104;

} // namespace

std::span<const TGfxSubPresetGroup> GfxSubPresetGroups() {
    return kSubPresetGroups;
}

std::unique_ptr<TPluginEditor> TSynthcardGFXSynth::MakeEditor(const TPluginEditorHandler& Makers) {
    return MakePluginEditor(Makers.MultiEffect, *this);
}

void TSynthcardGFXSynth::PlaceControls(bool UnitPanel) {
    for (const TGfxPlacement& place : GfxPlacements()) {
        const int16_t param = ParamOfId[static_cast<std::size_t>(place.Id)];
        // With UnitPanel true this keeps the unit panel's controls, with false those of the other
        // panels.
        if (param < 0 || (place.Panel == kGfxUnitPanel) != UnitPanel) {
            continue;
        }
        SetParamGUIInfo(ParamInfo(param), place.Kind, place.Panel, place.Left, place.Top, place.StyleIndex,
                        place.Caption, place.StyleBits);
    }
}

void TSynthcardGFXSynth::AddSectionSubPresetGroups() {
    for (const TGfxSubPresetGroup& row : kSubPresetGroups) {
        // A group that already exists is left alone, so a repeated call adds nothing twice.
        if (FindSubPresetGroup(row.Id) == nullptr) {
            AddSubPresetGroup(row.Id, row.Name);
            AddSubPresetRange(row.Id, row.First, row.Last);
            if (row.ExtraFirst >= 0) {
                AddSubPresetRange(row.Id, row.ExtraFirst, row.ExtraLast);
            }
        }
    }
}

void TSynthcardGFXSynth::AddSubPresetRange(int32_t Group, int32_t First, int32_t Last) {
    for (int32_t id = First; id <= Last; ++id) {
        const int16_t param = ParamOfId[static_cast<std::size_t>(id)];
        if (param >= 0) {
            AddSubPresetParam(Group, param);
        }
    }
}

void TSynthcardGFXSynth::BeatMenuChosen(int32_t Item) {
    // Item n is n quarter seconds: 30 x n ticks.
    Lock();
    // The unit and both lengths change under one lock, so code holding the same lock cannot see a
    // mix of old and new values.
    SetParamFloat(ParamOfId[kDelayTimeUnit], 1.0f);
    const float ticks = MsToBeats(250.0f * static_cast<float>(Item));
    SetParamFloat(ParamOfId[kDelayLeft], ticks);
    SetParamFloat(ParamOfId[kDelayRight], ticks);
    Unlock();
    RefreshAfterChange();
}
