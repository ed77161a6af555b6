/*
 * Builds an effect unit's editor from the panel table the unit supplies: one step creates a themed
 * panel per row, the layout step walks the same rows to place them, and the theme step positions
 * the title label. The installed maker chooses the editor class from the plug-in's dynamic type.
 */
#include "effects/ui/synthcard_fx_editor.h"

#include "effects/fx_delay1/fx_delay1.h"
#include "effects/fx_delay1/ui/universal_delay_editor.h"
#include "effects/synthcard_fx.h"
#include "themes/theme_gui_panel.h"

#include <cstddef>

TSynthcardFXEditor::TSynthcardFXEditor(TSynthcardFX& Unit) : TPluginXEditor(Unit), Unit(Unit) {}

void TSynthcardFXEditor::CreateSPGUIBackground() {
    TPluginXEditor::CreateSPGUIBackground();
    if (!Body) {
        return;
    }
    for (const TUnitPanel& place : Unit.EditorPanels()) {
        // The parent must already be in Panels; at() throws for an index out of range, a negative
        // one included.
        AddSPGuiPanel(new TSPThemeGUIPanel(Panels.at(static_cast<std::size_t>(place.Parent)), place.Caption));
    }
}

void TSynthcardFXEditor::LayoutSPGUI() {
    TPluginXEditor::LayoutSPGUI();
    // Row 0 is panel 2, row 1 panel 3, matching the order of creation.
    int32_t index = kUnitPanel;
    // In the order added, so that a panel is placed before the panels inside it take their
    // place on the screen from it.
    for (const TUnitPanel& place : Unit.EditorPanels()) {
        SetPanelLayout(index++, place.Left, place.Top, place.Width, place.Height);
    }
}

void TSynthcardFXEditor::ApplySPGUITheme() {
    TPluginXEditor::ApplySPGUITheme();
    const TSynthcardFX::TTitleLabelBounds bounds = Unit.TitleLabelBounds();
    SetTitleLabelBounds(bounds.Left, bounds.Width);
}

void InstallEffectUnitEditors() {
    InstallPluginEditorMaker(
        &TPluginEditorHandler::EffectUnit, [](TDSPPLuginX& Plugin) -> std::unique_ptr<TPluginEditor> {
            if (auto* delay = dynamic_cast<TUniversalDelay*>(&Plugin)) {
                return std::make_unique<TUniversalDelayEditor>(*delay);
            }
            // Unlike the pointer cast above, this reference cast throws std::bad_cast on a
            // mismatch.
            return std::make_unique<TSynthcardFXEditor>(dynamic_cast<TSynthcardFX&>(Plugin));
        });
}
