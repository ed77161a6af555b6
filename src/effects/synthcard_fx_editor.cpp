#include "effects/synthcard_fx.h"

#include "themes/theme_gui_panel.h"

#include <cstddef>

namespace {

constexpr int32_t kTitleLabelLeft = 336;
constexpr int32_t kTitleLabelWidth = 120;

} // namespace

TUnitPanel TSynthcardFX::UnitPanel(const char* Caption, int32_t Height) const {
    const TSPThemeGUIPanel& title = *Panels.at(static_cast<std::size_t>(TitlePanel));
    return {Caption, BodyPanel, title.Left, title.Top + title.Height + 1, title.Width, Height};
}

void TSynthcardFX::CreateSPGUIBackground() {
    TDSPPLuginX::CreateSPGUIBackground();
    if (!Body) {
        return;
    }
    for (const TUnitPanel& place : EditorPanels()) {
        AddSPGuiPanel(new TSPThemeGUIPanel(Panels.at(static_cast<std::size_t>(place.Parent)), place.Caption));
    }
}

void TSynthcardFX::LayoutSPGUI() {
    TDSPPLuginX::LayoutSPGUI();
    int32_t index = kUnitPanel;
    // In the order added, so that a panel is placed before the panels inside it take their
    // place on the screen from it.
    for (const TUnitPanel& place : EditorPanels()) {
        SetPanelLayout(index++, place.Left, place.Top, place.Width, place.Height);
    }
}

void TSynthcardFX::ApplySPGUITheme() {
    TDSPPLuginX::ApplySPGUITheme();
    SetTitleLabelBounds(kTitleLabelLeft, kTitleLabelWidth);
}
