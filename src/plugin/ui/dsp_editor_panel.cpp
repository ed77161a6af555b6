/*
 * Ties a themed host widget to one plug-in: Bind takes over the plug-in's editor size and attaches
 * its editor's body, or null when there is no editor.
 */
#include "plugin/ui/dsp_editor_panel.h"

#include "plugin/dsp_plugin_x.h"
#include "plugin/ui/plugin_x_editor.h"
#include "themes/theme_gui_body.h"

TDSPEditorPanel::TDSPEditorPanel(QWidget* Parent) : TThemeHostWidget(Parent) {}

void TDSPEditorPanel::Bind(TDSPPLuginX& Plugin) {
    FPlugin = &Plugin;
    setFixedSize(Plugin.EditorWidth, Plugin.EditorHeight);
    TPluginXEditor* editor = EditorOf(Plugin);
    AttachBody(editor != nullptr ? editor->Body.get() : nullptr);
    SetHintsShown(true);
}
