#pragma once

#include "../test_units.h"
#include "plugin/ui/plugin_x_editor.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_panel.h"

#include <memory>

namespace sw::test {

// TEditorUnit's editor: the built-in one with the unit's panel "Unit" under the title panel, 4
// pixels in from the body's edges, and the title label at the right end of the title panel.
class TEditorUnitEditor : public TPluginXEditor {
public:
    using TPluginXEditor::TPluginXEditor;

    void LayoutSPGUI() override {
        AddSPGuiPanel(new TSPThemeGUIPanel(Body.get(), "Unit"));
        SetPanelLayout(TEditorUnit::UnitPanel, 4, 40, Plugin.EditorWidth - 8, Plugin.EditorHeight - 44);
        SetTitleLabelBounds(-1, 84);
    }
};

// The built-in editor for every plug-in of the base, TEditorUnit's own for it.
inline void InstallEditorUnitEditors() {
    InstallPluginEditorMaker(&TPluginEditorHandler::BuiltIn,
                             [](TDSPPLuginX& Plugin) -> std::unique_ptr<TPluginEditor> {
                                 if (dynamic_cast<TEditorUnit*>(&Plugin) != nullptr) {
                                     return std::make_unique<TEditorUnitEditor>(Plugin);
                                 }
                                 return std::make_unique<TPluginXEditor>(Plugin);
                             });
}

} // namespace sw::test
