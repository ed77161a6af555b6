/*
 * Gives a meter its place on the panel and resolves its theme entry; SPUpdate repeats the lookup
 * with the current index.
 */
#include "themes/theme_gui_meter.h"

#include "themes/sp_themes.h"

TSPThemeGUIVUMeter::TSPThemeGUIVUMeter(TSPThemeGUIControl* Panel) : TSPThemeGUIControl(Panel) {
    Layer = 2;
    SPThemeControlIndex = 1;
    IsLinear = true;
    IsHorizontal = false;
}

void TSPThemeGUIVUMeter::SPUpdate() {
    SetSPThemeControlIndex(SPThemeControlIndex);
    UpdatePosition();
}

void TSPThemeGUIVUMeter::SetSPThemeControlIndex(std::int16_t Index) {
    TSPThemeGUIControl::SetSPThemeControlIndex(Index);
    TSPTheme* theme = Theme();
    if (!theme) {
        fSPThemeControl = nullptr;
        return;
    }
    // IsHorizontal counts only together with IsLinear: a control that is not linear takes its
    // entry from the LEDs, whatever IsHorizontal says.
    const TSPThemeControlList* list = IsLinear && IsHorizontal ? theme->HVUMeters.get()
                                      : IsLinear               ? theme->VVUMeters.get()
                                                               : theme->LEDs.get();
    fSPThemeControl = GetThemeStyle(list, Index);
}
