/*
 * Paints two-state controls by choosing between two styles: style A for the inactive or off state,
 * style B for the active or on state. Both functions let style A's picture fix the size of the
 * caller's rectangle, draw the chosen style, and report in Painted the union of that rectangle and
 * the outside caption, which uses style A in either state.
 */
#include <QPainter>

#include "themes/theme_canvas.h"
#include "themes/theme_control.h"
#include "themes/theme_drawing.h"

namespace {

// A control drawn from style A's picture takes the picture's size.
void SizeFromPicture(const TSPThemeControlStyle& a, TRect& r) {
    if (!a.Bitmap)
        return;
    r.Right = r.Left + a.Bitmap->Width();
    r.Bottom = r.Top + a.Bitmap->Height();
}

void DrawPicture(QPainter& painter, const TThemeBitmap& bitmap, const TRect& r) {
    TThemeCanvasUse use(painter);
    use.Canvas().Draw(bitmap, {r.Left, r.Top});
}

} // namespace

void DrawThemeToggle(const TSPThemeControl& Entry, QPainter& Painter, TRect& Rect, bool Active,
                     const std::string& Caption, const std::string& InsideText, TRect& Painted) {
    const TSPThemeControlStyle& a = *Entry.StyleA;
    const TSPThemeControlStyle& b = *Entry.StyleB;
    SizeFromPicture(a, Rect);
    const TSPThemeControlStyle& shown = Active ? b : a;
    // A picture with IgnorePicture set is not drawn, yet style A's picture has already set the
    // size.
    if (!shown.Bitmap || shown.IgnorePicture)
        shown.PaintBackground(Painter, Rect);
    else
        DrawPicture(Painter, *shown.Bitmap, Rect);
    Painted = UnionRect(Rect, DrawOutsideCaption(Painter, a, Rect, Caption));
    if (!InsideText.empty()) {
        // The named object lives until the block ends, so it still exists while the caption is
        // drawn.
        const TThemeTextStyle font(Painter, b, Active ? b.Font.Color : b.InactiveTextColor);
        TRect inside = Rect;
        DrawThemeCaption(Painter, inside, true, b.VAlign, b.HAlign, InsideText);
    }
}

void DrawThemeSwitch(const TSPThemeControl& Entry, QPainter& Painter, TRect& Rect, bool On,
                     const std::string& Caption, TRect& Painted) {
    const TSPThemeControlStyle& a = *Entry.StyleA;
    SizeFromPicture(a, Rect);
    const TSPThemeControlStyle& shown = On ? *Entry.StyleB : a;
    if (shown.Bitmap)
        DrawPicture(Painter, *shown.Bitmap, Rect);
    else
        shown.PaintBackground(Painter, Rect);
    Painted = UnionRect(Rect, DrawOutsideCaption(Painter, a, Rect, Caption));
}
