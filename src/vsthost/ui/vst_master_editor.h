#pragma once

#include "plugin/ui/plugin_x_editor.h"

class TVSTPluginMaster;

// The hosted VST wrapper's editor: the built-in editor whose plug-in menu starts with "Show VST
// Editor for <name>" when the plug-in has an editor of its own.
class TVstMasterEditor : public TPluginXEditor {
public:
    explicit TVstMasterEditor(TVSTPluginMaster& Wrapper);

    void BuildPluginMenu(TThemeMenuItem& Menu, uint8_t Flag) override;

    TVSTPluginMaster& Wrapper;
};

// Installs the wrapper's editor maker into the plug-in editor seam.
void InstallVstMasterEditors();
