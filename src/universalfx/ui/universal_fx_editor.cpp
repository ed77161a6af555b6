/*
 * Adds the unit's own panel to the multi-effect's editor and arranges everything below the title
 * panel. Creation, layout and theming each run the base's step first and then build on its result:
 * the places start from the title panel, and the button row and page regions are computed from the
 * panels laid out before. The panels have to be placed before ApplySPGUITheme reads their
 * rectangles.
 */
#include "universalfx/ui/universal_fx_editor.h"

#include "themes/theme_gui_body.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_panel.h"
#include "universalfx/gfx_placements.h"
#include "universalfx/universal_fx.h"

namespace {

constexpr int32_t kUnitPanelHeight = 106;
// The page area lies this far below the unit panel, the page buttons in between.
constexpr int32_t kPageGap = 20;
constexpr int32_t kPageHeight = 150;
constexpr int32_t kPageButtonStep = 64;

} // namespace

TUniversalFXEditor::TUniversalFXEditor(TUniversalFX& Unit) : TGfxEditor(Unit) {}

void TUniversalFXEditor::CreateSPGUIBackground() {
    TGfxEditor::CreateSPGUIBackground();
    if (Body) {
        // Later steps find this panel as kGfxUnitPanel, so it has to be made directly after the
        // base's panels to get that index.
        UnitPanel = AddSPGuiPanel(new TSPThemeGUIPanel(Body.get(), "Zaviruduz AR"));
        Panels.back()->ShowCaption = true;
    }
}

void TUniversalFXEditor::LayoutSPGUI() {
    TGfxEditor::LayoutSPGUI();
    const TSPThemeGUIPanel& title = *Panels.at(static_cast<std::size_t>(TitlePanel));
    const int32_t left = title.Left;
    const int32_t width = title.Width;
    // Everything is stacked from here. With a title at 0 of height 20, the unit panel starts at
    // 21, the pages at 147, and they end at 297.
    const int32_t unitTop = title.Top + title.Height + 1;
    SetPanelLayout(kGfxUnitPanel, left, unitTop, width, kUnitPanelHeight);
    const int32_t pageTop = unitTop + kUnitPanelHeight + kPageGap;
    for (int32_t panel : {kReverbPanel, kChorusPanel, kDistortionPanel, kXFilterPanel, kDelayPanel,
                          kPhaserPanel, kEqPanel, kFxOutPanel}) {
        // All eight pages share one rectangle, since only the chosen one is shown.
        SetPanelLayout(panel, left, pageTop, width, kPageHeight);
    }
    // Inside "FX Out" (places relative to the panel a panel lies in): the two sub-pages right of
    // their buttons, the limiter and the output filter at the right of the first.
    const int32_t fxWidth = width - 66;
    const int32_t fxHeight = kPageHeight - 3;
    SetPanelLayout(kFxPanel, 64, 2, fxWidth, fxHeight);
    SetPanelLayout(kFxModPanel, 64, 2, fxWidth, fxHeight);
    const int32_t limiterLeft = 593;
    const int32_t limiterHeight = fxHeight - 4;
    // The right edge lies 2 short of the sub-page's own. The width is the title's less 661, so a
    // title no wider than that leaves no room for the limiter.
    SetPanelLayout(kLimiterPanel, limiterLeft, 2, fxWidth - 595, limiterHeight);
    // Ends one short of the limiter: it starts at 514, is 78 wide and so reaches 592.
    SetPanelLayout(kOutFilterPanel, limiterLeft - 79, 2, 78, limiterHeight);
}

void TUniversalFXEditor::ApplySPGUITheme() {
    TGfxEditor::ApplySPGUITheme();
    // The base makes no buttons while the engine is not ready, so there is no row to place.
    if (!Body || PageButtons[0] == nullptr) {
        return;
    }
    const TSPThemeGUIPanel& unit = *Panels.at(kGfxUnitPanel);
    const int32_t top = unit.Top + unit.Height + 2;
    const int32_t pagePanels[] = {kReverbPanel, kChorusPanel, kDistortionPanel, kXFilterPanel,
                                  kDelayPanel,  kPhaserPanel, kEqPanel,         kFxOutPanel};
    for (int32_t page = 0; page < 8; ++page) {
        // Buttons stand 64 apart from the unit panel's left edge, the last one starting 448 to its
        // right.
        SetNoteBookButtonLayout(PageButtons[static_cast<std::size_t>(page)], kMainPageGroup, page, top,
                                unit.Left + kPageButtonStep * page);
        SetPanelPage(pagePanels[page], kMainPageGroup, page, 0);
    }
    const TSPThemeGUIPanel& fxOut = *Panels.at(kFxOutPanel);
    Body->SetPageRegion(kFxPageGroup, fxOut.Left, fxOut.Top, fxOut.Left + fxOut.Width,
                        fxOut.Top + fxOut.Height);
    const TSPThemeGUIPanel& reverb = *Panels.at(kReverbPanel);
    // Spans the button row and the pages with a margin of 2 on every side. The reverb panel can
    // stand for all pages because they share its rectangle.
    Body->SetPageRegion(kMainPageGroup, unit.Left - 2, top - 2, reverb.Left + reverb.Width + 2,
                        reverb.Top + reverb.Height + 2);
}
