/*
 * Extends the built-in editor's plug-in menu with an entry that opens a hosted plug-in's own
 * editor, and registers the function that makes this editor for wrappers.
 */
#include "vsthost/ui/vst_master_editor.h"

#include "themes/theme_popup_menu.h"
#include "vsthost/vst_plugin.h"
#include "vsthost/vst_plugin_master.h"

TVstMasterEditor::TVstMasterEditor(TVSTPluginMaster& Wrapper) : TPluginXEditor(Wrapper), Wrapper(Wrapper) {}

void TVstMasterEditor::BuildPluginMenu(TThemeMenuItem& Menu, uint8_t Flag) {
    if (Wrapper.EditorAvailable) {
        TVSTPluginMaster& wrapper = Wrapper;
        Menu.Add(
            "Show VST Editor for " + Wrapper.Host->PluginName(), TVSTPluginMaster::kShowEditorCode,
            [&wrapper](TThemeMenuItem& Item) { wrapper.HandleHostMessage(Item.Tag, {}, 0, 0, 0.0, 0.0); });
    }
    TPluginXEditor::BuildPluginMenu(Menu, Flag);
}

void InstallVstMasterEditors() {
    InstallPluginEditorMaker(
        &TPluginEditorHandler::VstWrapper, [](TDSPPLuginX& Plugin) -> std::unique_ptr<TPluginEditor> {
            // A cast to a reference throws std::bad_cast for another kind of plug-in, so this
            // maker must be reached with wrappers.
            return std::make_unique<TVstMasterEditor>(dynamic_cast<TVSTPluginMaster&>(Plugin));
        });
}
