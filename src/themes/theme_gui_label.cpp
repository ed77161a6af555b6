/*
 * Looks up a label's theme entry by index and paints it with the caption, or draws a placeholder
 * when no entry was found.
 */
#include "themes/theme_gui_label.h"

#include "themes/sp_themes.h"
#include "themes/theme_drawing.h"

TSPThemeGUILabel::TSPThemeGUILabel(TSPThemeGUIControl* Panel) : TSPThemeGUIControl(Panel) {
    Layer = 1;
    SPThemeControlIndex = 0;
    Width = 210;
    Height = 28;
}

void TSPThemeGUILabel::SPUpdate() {
    SetSPThemeControlIndex(SPThemeControlIndex);
    UpdatePosition();
}

void TSPThemeGUILabel::SetSPThemeControlIndex(std::int16_t Index) {
    TSPThemeGUIControl::SetSPThemeControlIndex(Index);
    TSPTheme* theme = Theme();
    fSPThemeControl = theme ? GetThemeStyle(theme->Labels.get(), Index) : nullptr;
}

void TSPThemeGUILabel::Paint(QPainter& Painter) {
    TRect r = BoundsRect();
    if (!fSPThemeControl) {
        DrawNoThemeControl(Painter, r);
    } else {
        fSPThemeControl->PaintWithCaption(Painter, r, GetCaption());
    }
    // Redraw copies the background over this rectangle before it paints again, so it must match
    // the area just drawn.
    PaintRect = r;
}
