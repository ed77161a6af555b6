#pragma once

#include "plugin/ui/plugin_x_editor.h"

#include <array>
#include <cstdint>

class TSynthcardGFXSynth;

// The multi-effect's editor: the section panels and the "FX Out" container with its sub-pages,
// the page buttons, a sub-preset button per group, the delay's "Beat" menu, and the tuner's items
// in the plug-in menu.
class TGfxEditor : public TPluginXEditor {
public:
    static constexpr int32_t kMainPageGroup = 10;
    static constexpr int32_t kFxPageGroup = 19;

    explicit TGfxEditor(TSynthcardGFXSynth& Engine);

    void CreateSPGUIBackground() override;
    void ApplySPGUITheme() override;
    // The plug-in menu with the tuner's items after the base's.
    void BuildPluginMenu(TThemeMenuItem& Menu, uint8_t Flag) override;

    TSynthcardGFXSynth& Engine;
    std::array<TSPThemeGUINoteBookButton*, 10> PageButtons{};
    std::array<TSPThemeGUISubPresetsButton*, 8> SubPresetButtons{};

private:
    void CreateSectionPanels();
};

// Installs the multi-effect's editor maker into the plug-in editor seam.
void InstallMultiEffectEditors();
