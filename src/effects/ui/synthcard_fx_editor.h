#pragma once

#include "plugin/ui/plugin_x_editor.h"

class TSynthcardFX;

// The editor of an effect unit: the built-in editor with the unit's own panels added to the body
// and placed, and the title label where the unit wants it.
class TSynthcardFXEditor : public TPluginXEditor {
public:
    explicit TSynthcardFXEditor(TSynthcardFX& Unit);

    void CreateSPGUIBackground() override;
    void LayoutSPGUI() override;
    void ApplySPGUITheme() override;

    TSynthcardFX& Unit;
};

// Installs the effect units' editor maker into the plug-in editor seam.
void InstallEffectUnitEditors();
