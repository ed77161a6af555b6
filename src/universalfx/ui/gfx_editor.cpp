/*
 * Builds the multi-effect's editor in two stages. CreateSPGUIBackground adds the section panels to
 * those of the base, and ApplySPGUITheme then adds the buttons, assigns panels to pages and picks
 * the style of each page. Both address panels by their index in Panels, so the order of creation
 * is part of the contract. A separate installer picks the editor class that suits the plug-in.
 */
#include "universalfx/ui/gfx_editor.h"

#include "themes/theme_gui_body.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_panel.h"
#include "themes/theme_popup_menu.h"
#include "universalfx/gfx_placements.h"
#include "universalfx/gfx_synth.h"
#include "universalfx/ui/universal_fx_editor.h"
#include "universalfx/universal_fx.h"

namespace {

// Panels are made from the top of the table down, so Parent has to name a panel that exists by
// then; Panels.at throws for a later one.
struct TPanelMade {
    const char* Caption; // none when empty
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

constexpr int32_t kSubPresetTop = 128;
constexpr int32_t kSubPresetLeft = 2;
constexpr int32_t kBeatTop = 128;
constexpr int32_t kBeatLeft = 300;

} // namespace

// The engine is kept by reference and has to outlive the editor.
TGfxEditor::TGfxEditor(TSynthcardGFXSynth& Engine) : TPluginXEditor(Engine), Engine(Engine) {}

void InstallMultiEffectEditors() {
    InstallPluginEditorMaker(
        &TPluginEditorHandler::MultiEffect, [](TDSPPLuginX& Plugin) -> std::unique_ptr<TPluginEditor> {
            // Tested first because this unit is an engine too and would otherwise get the plain
            // editor below.
            if (auto* unit = dynamic_cast<TUniversalFX*>(&Plugin)) {
                return std::make_unique<TUniversalFXEditor>(*unit);
            }
            // The cast to a reference throws std::bad_cast for a plug-in that is not a
            // multi-effect engine.
            return std::make_unique<TGfxEditor>(dynamic_cast<TSynthcardGFXSynth&>(Plugin));
        });
}

void TGfxEditor::CreateSPGUIBackground() {
    TPluginXEditor::CreateSPGUIBackground();
    // Without a body no section panel is made, and ApplySPGUITheme stops at the same test.
    if (Body) {
        CreateSectionPanels();
    }
}

void TGfxEditor::CreateSectionPanels() {
    for (const TPanelMade& made : kSectionPanels) {
        auto* panel = new TSPThemeGUIPanel(Panels.at(static_cast<std::size_t>(made.Parent)), made.Caption);
        panel->ShowCaption = made.Caption[0] != '\0';
        AddSPGuiPanel(panel);
    }
}

void TGfxEditor::ApplySPGUITheme() {
    TPluginXEditor::ApplySPGUITheme();
    // Leaving here keeps every entry of PageButtons null, which a derived editor can test before
    // it places them.
    if (!Body || !Engine.EngineReady) {
        return;
    }
    // The page area's eight pages (group 10) and the two of "FX Out" (group 19); page 0 of both
    // shows first. The unit puts the eight buttons in their row.
    const char* pages[] = {"Reverb", "Chorus", "Distortion", "XFilter", "Delay", "Phaser", "EQ", "FX Out"};
    // Matches pages entry by entry: the index is the page number of both the button and its panel,
    // so a change of order has to be made in both lists.
    const int32_t pagePanels[] = {kReverbPanel, kChorusPanel, kDistortionPanel, kXFilterPanel,
                                  kDelayPanel,  kPhaserPanel, kEqPanel,         kFxOutPanel};
    for (int32_t page = 0; page < 8; ++page) {
        PageButtons[static_cast<std::size_t>(page)] =
            AddSPGuiNoteBookButton(pages[page], kMainPageGroup, Body.get(), page, 0, 0);
        SetPanelPage(pagePanels[page], kMainPageGroup, page, 0);
    }
    TSPThemeGUIPanel* fxOut = Panels.at(kFxOutPanel);
    // Slots 8 and 9 follow the eight main buttons. They count their pages from 0 again, because
    // their group is separate.
    PageButtons[8] = AddSPGuiNoteBookButton("FX", kFxPageGroup, fxOut, 0, 2, 2);
    PageButtons[9] = AddSPGuiNoteBookButton("FXMod", kFxPageGroup, fxOut, 1, 22, 2);
    SetPanelPage(kFxPanel, kFxPageGroup, 0, 0);
    SetPanelPage(kFxModPanel, kFxPageGroup, 1, 0);

    Engine.AddSectionSubPresetGroups();
    std::size_t button = 0;
    // SubPresetButtons has eight slots, filled in the order of the groups; at() throws on a ninth
    // group instead of writing past the array.
    for (const TGfxSubPresetGroup& row : GfxSubPresetGroups()) {
        SubPresetButtons.at(button++) =
            AddSPGuiSubPresetsButton("Preset", kSubPresetLeft, row.Panel, row.Id, kSubPresetTop);
    }

    AddSPGuiPopupButton(
        "Beat", kDelayPanel,
        [this](TSPThemeGUIControl&, TThemePopupMenu& Menu, bool) {
            // The chosen item's tag is divided by 250 before it reaches the engine, so a tag of
            // 1000 arrives as 4. The handler goes through this editor, which must still exist when
            // an item is chosen.
            AddNumberMenuItems(Menu.Items,
                               [this](TThemeMenuItem& Item) { Engine.BeatMenuChosen(Item.Tag / 250); });
        },
        0, kBeatTop, kBeatLeft);

    // The pages alternate between two styles in the order of their buttons.
    const uint8_t role = Engine.StyleRoles[4];
    // The table holds two neighbouring entries per role: role 3 uses entries 6 and 7.
    const auto even = static_cast<int16_t>(Engine.StyleTable[2 * role]);
    const auto odd = static_cast<int16_t>(Engine.StyleTable[2 * role + 1]);
    for (int32_t panel : {kReverbPanel, kDistortionPanel, kDelayPanel, kEqPanel}) {
        Panels.at(static_cast<std::size_t>(panel))->SetPanelsSPThemeControlIndex(even);
    }
    for (int32_t panel : {kChorusPanel, kXFilterPanel, kPhaserPanel, kFxOutPanel}) {
        Panels.at(static_cast<std::size_t>(panel))->SetPanelsSPThemeControlIndex(odd);
    }
}
