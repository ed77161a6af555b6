/*
 * Builds the multi-effect's editor in two stages. CreateSPGUIBackground makes the section panels
 * once there is a body, and ApplySPGUITheme then adds page buttons, preset buttons, the beat menu
 * and the page styles to them. The second stage looks panels up by index, so it depends on the
 * first having run and on the order of the panel table. Controls and preset groups are listed by
 * engine identifier and reach their parameters through ParamOfId.
 */
#include "platform/dsp_lock.h"
#include "plugin/param_descriptor.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_panel.h"
#include "themes/theme_popup_menu.h"
#include "universalfx/gfx_placements.h"
#include "universalfx/gfx_synth.h"

#include <array>

namespace {

struct TPanelMade {
    const char* Caption; // none when empty
    // The parent must already be in Panels when this row is made, so a row has to come after the
    // row of its parent.
    int32_t Parent;      // an index of Panels
};

// In the order made, so that their indices are those of TGfxPanel.
constexpr TPanelMade kSectionPanels[] = {
    {"Reverb", 0},
    {"Chorus", 0},
    {"Distortion", 0},
    {"XFilter", 0},
    {"Delay", 0},
    {"Phaser", 0},
    {"", 0},
    {"", kFxOutPanel},
    {"", kFxOutPanel},
    {"Limiter", kFxPanel},
    {"Out Filter", kFxPanel},
    {"EQ", 0},
};

// The sub-preset groups: engine identifiers first..last (and a second range), the panel of the
// group's button.
struct TSubPresetGroupRow {
    int32_t Id;
    const char* Name;
    int16_t First;
    int16_t Last;
    int16_t ExtraFirst; // -1 none
    int16_t ExtraLast;
    int32_t Panel;
};
constexpr TSubPresetGroupRow kSubPresetGroups[] = {
    {10, "Reverb", 12, 34, 311, 312, kReverbPanel},
    {12, "Chorus", 124, 152, -1, -1, kChorusPanel},
    {11, "Distortion", 35, 73, 315, 316, kDistortionPanel},
    {13, "XFilter", 153, 204, -1, -1, kXFilterPanel},
    {15, "Phaser", 74, 98, -1, -1, kPhaserPanel},
    {14, "Delay", 99, 123, -1, -1, kDelayPanel},
    {16, "Eq", 205, 222, -1, -1, kEqPanel},
    {17, "Fx", 0, 290, -1, -1, kFxOutPanel},
};

constexpr int32_t kSubPresetTop = 128;
constexpr int32_t kSubPresetLeft = 2;
constexpr int32_t kBeatTop = 128;
constexpr int32_t kBeatLeft = 300;
constexpr int32_t kDelayTimeUnit = 100;
constexpr int32_t kDelayLeft = 103;
constexpr int32_t kDelayRight = 104;

} // namespace

void TSynthcardGFXSynth::PlaceControls(bool UnitPanel) {
    for (const TGfxPlacement& place : GfxPlacements()) {
        const int16_t param = ParamOfId[static_cast<std::size_t>(place.Id)];
        // Skips identifiers without a parameter, then splits the rest by the flag: a call with
        // true places the unit panel's controls and a call with false places the others.
        if (param < 0 || (place.Panel == kGfxUnitPanel) != UnitPanel) {
            continue;
        }
        SetParamGUIInfo(ParamInfo(param), place.Kind, place.Panel, place.Left, place.Top, place.StyleIndex,
                        place.Caption, place.StyleBits);
    }
}

void TSynthcardGFXSynth::CreateSPGUIBackground() {
    TDSPPLuginX::CreateSPGUIBackground();
    // The section panels are made only when the base call has left a body.
    if (Body) {
        CreateSectionPanels();
    }
}

void TSynthcardGFXSynth::CreateSectionPanels() {
    for (const TPanelMade& made : kSectionPanels) {
        // The lookup throws if the parent has not been added yet, so a wrong table order shows at
        // once.
        auto* panel = new TSPThemeGUIPanel(Panels.at(static_cast<std::size_t>(made.Parent)), made.Caption);
        panel->ShowCaption = made.Caption[0] != '\0';
        AddSPGuiPanel(panel);
    }
}

void TSynthcardGFXSynth::ApplySPGUITheme() {
    TDSPPLuginX::ApplySPGUITheme();
    // Without a body there is nothing to put buttons on, and without a ready engine the rest of
    // the set-up is left out; the base's theme work is done either way.
    if (!Body || !EngineReady) {
        return;
    }
    // The page area's eight pages (group 10) and the two of "FX Out" (group 19); page 0 of both
    // shows first. The unit puts the eight buttons in their row.
    const char* pages[] = {"Reverb", "Chorus", "Distortion", "XFilter", "Delay", "Phaser", "EQ", "FX Out"};
    const int32_t pagePanels[] = {kReverbPanel, kChorusPanel, kDistortionPanel, kXFilterPanel,
                                  kDelayPanel,  kPhaserPanel, kEqPanel,         kFxOutPanel};
    for (int32_t page = 0; page < 8; ++page) {
        PageButtons[static_cast<std::size_t>(page)] =
            AddSPGuiNoteBookButton(pages[page], kMainPageGroup, Body.get(), page, 0, 0);
        // The page number ties a button to its panel, so both lists must keep the same order: page
        // 2 is the Distortion button and kDistortionPanel.
        SetPanelPage(pagePanels[page], kMainPageGroup, page, 0);
    }
    TSPThemeGUIPanel* fxOut = Panels.at(kFxOutPanel);
    PageButtons[8] = AddSPGuiNoteBookButton("FX", kFxPageGroup, fxOut, 0, 2, 2);
    PageButtons[9] = AddSPGuiNoteBookButton("FXMod", kFxPageGroup, fxOut, 1, 22, 2);
    SetPanelPage(kFxPanel, kFxPageGroup, 0, 0);
    SetPanelPage(kFxModPanel, kFxPageGroup, 1, 0);

    for (const TSubPresetGroupRow& row : kSubPresetGroups) {
        // The group is registered once, while its button below is made on each pass, so applying a
        // theme again does not duplicate the group's parameters.
        if (FindSubPresetGroup(row.Id) == nullptr) {
            AddSubPresetGroup(row.Id, row.Name);
            AddSubPresetRange(row.Id, row.First, row.Last);
            if (row.ExtraFirst >= 0) {
                AddSubPresetRange(row.Id, row.ExtraFirst, row.ExtraLast);
            }
        }
        // The row's distance from the table start is its button's slot, so Distortion, the third
        // row, gets slot 2. This needs the loop to take rows by reference; a copy would have an
        // unrelated address.
        SubPresetButtons[static_cast<std::size_t>(&row - kSubPresetGroups)] =
            AddSPGuiSubPresetsButton("Preset", kSubPresetLeft, row.Panel, row.Id, kSubPresetTop);
    }

    AddSPGuiPopupButton(
        "Beat", kDelayPanel,
        [this](TSPThemeGUIControl&, TThemePopupMenu& Menu, bool) {
            // Tags count milliseconds: 500 gives item 2, which BeatMenuChosen turns back into 500
            // ms. The callback keeps this, so the menu must not be used after the unit is gone.
            AddNumberMenuItems(Menu.Items, [this](TThemeMenuItem& Item) { BeatMenuChosen(Item.Tag / 250); });
        },
        0, kBeatTop, kBeatLeft);

    // The pages alternate between two styles in the order of their buttons.
    const uint8_t role = StyleRoles[4];
    // Each role owns two neighbouring entries of StyleTable: role 3 would use entries 6 and 7.
    // Pages 0, 2, 4 and 6 take the first and pages 1, 3, 5 and 7 the second.
    const auto even = static_cast<int16_t>(StyleTable[2 * role]);
    const auto odd = static_cast<int16_t>(StyleTable[2 * role + 1]);
    for (int32_t panel : {kReverbPanel, kDistortionPanel, kDelayPanel, kEqPanel}) {
        Panels.at(static_cast<std::size_t>(panel))->SetPanelsSPThemeControlIndex(even);
    }
    for (int32_t panel : {kChorusPanel, kXFilterPanel, kPhaserPanel, kFxOutPanel}) {
        Panels.at(static_cast<std::size_t>(panel))->SetPanelsSPThemeControlIndex(odd);
    }
}

void TSynthcardGFXSynth::AddSubPresetRange(int32_t Group, int32_t First, int32_t Last) {
    // Both ends belong to the range, so 311..312 offers two identifiers; those without a parameter
    // are passed over.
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
    SetParamFloat(ParamOfId[kDelayTimeUnit], 1.0f);
    // The same tick count goes to both sides, so a choice from the menu also removes a difference
    // between the left and right delay.
    const float ticks = MsToBeats(250.0f * static_cast<float>(Item));
    SetParamFloat(ParamOfId[kDelayLeft], ticks);
    SetParamFloat(ParamOfId[kDelayRight], ticks);
    Unlock();
    // The refresh comes after the unlock, so this function's lock is not held while it runs.
    RefreshAfterChange();
}
