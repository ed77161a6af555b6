/*
 * Places and draws the texts of themed controls: captions inside or beside a rectangle, captions
 * in a framed box, and a placeholder. The text is measured with the painter's current font, so a
 * TThemeTextStyle has to be in place before the measuring and last until the text is drawn.
 * Rectangles passed by reference grow to take in what was drawn, which tells the caller the area
 * covered.
 */
#include <QFontMetrics>
#include <QPainter>

#include <mutex>

#include "platform/rounding.h"
#include "themes/sp_themes.h"
#include "themes/theme_control.h"
#include "themes/theme_drawing.h"

// The old font and pen are copied in the initialiser list, before the body replaces them, and the
// destructor puts them back.
TThemeTextStyle::TThemeTextStyle(QPainter& Painter, const TSPThemeControlStyle& Style, TColor Color)
    : FPainter(Painter), FFont(Painter.font()), FPen(Painter.pen()) {
    FPainter.setFont(Style.CreateFontHandle());
    FPainter.setPen(ToQColor(Color));
}

TThemeTextStyle::~TThemeTextStyle() {
    FPainter.setFont(FFont);
    FPainter.setPen(FPen);
}

void DrawThemeCaption(QPainter& Painter, TRect& Rect, bool Inside, std::uint8_t VAlign, std::uint8_t HAlign,
                      const std::string& Text) {
    if (Text.empty())
        return;
    QString text = QString::fromStdString(Text);
    const QFontMetrics metrics = Painter.fontMetrics();
    int cx = metrics.horizontalAdvance(text), cy = metrics.height();
    const TRect& r = Rect;
    int x = 0, y = 0;
    if (Inside) {
        // The size measured before the last removal stays in use once a single character is
        // left, so that character sits where the text began to overflow.
        while (cx >= 1 && cx > RectWidth(r) && text.size() >= 2) {
            // Drops characters from the end until the text fits: five characters of 10 pixels each
            // in a width of 40 lose one and then measure 40.
            text.chop(1);
            if (text.size() < 2)
                break;
            cx = metrics.horizontalAdvance(text);
            cy = metrics.height();
        }
        x = HAlign == 0 ? r.Left : HAlign == 2 ? r.Right - cx : r.Left + (RectWidth(r) - cx) / 2;
        y = VAlign == 0   ? r.Top
            : VAlign == 2 ? r.Bottom - cy
                          : RoundToInt(r.Top + (RectHeight(r) - cy) / 2.0);
    } else {
        // Outside, the text keeps 2 pixels away at the sides. With Left 50, Right 90 and a text 30
        // wide, HAlign 0 starts at 18 and ends at 48, HAlign 2 starts at 92, and HAlign 1 starts
        // at 55.
        x = HAlign == 1   ? r.Left + (RectWidth(r) - cx) / 2
            : HAlign == 0 ? r.Left - cx - 2
            : HAlign == 2 ? r.Right + 2
                          : 0;
        y = VAlign == 0 ? r.Top - cy : VAlign == 2 ? r.Bottom : r.Top + (RectHeight(r) - cy) / 2;
    }
    // r refers to Rect, so the position has to be worked out before Rect grows here.
    Rect = UnionRect(Rect, {x, y, x + cx, y + cy});
    // drawText takes the baseline, not the top, hence the added ascent.
    Painter.drawText(x, y + metrics.ascent(), text);
}

TRect DrawOutsideCaption(QPainter& Painter, const TSPThemeControlStyle& Style, const TRect& Around,
                         const std::string& Text) {
    // A copy grows instead of Around, and with an empty text it comes back unchanged.
    TRect covered = Around;
    if (!Text.empty()) {
        const TThemeTextStyle font(Painter, Style, Style.Font.Color);
        DrawThemeCaption(Painter, covered, false, Style.VAlign, Style.HAlign, Text);
    }
    return covered;
}

TRect DrawCaptionBox(const TSPThemeControl& Entry, QPainter& Painter, TRect& Rect,
                     const std::string& Caption) {
    if (Caption.empty())
        return {};
    const TSPThemeControlStyle& style = *Entry.StyleB;
    const TThemeTextStyle font(Painter, style, style.Font.Color);
    TRect inner = Rect;
    GrowRect(inner, -1);
    const QString text = QString::fromStdString(Caption);
    const QFontMetrics metrics = Painter.fontMetrics();
    const int cx = metrics.horizontalAdvance(text), cy = metrics.height();
    const int f = style.FrameWidth;
    // The box leaves the frame width plus 4 pixels at each side of the text and the frame width
    // plus 1 above and below. A text of 40 by 12 with a frame of 1 gives 50 by 16, and the
    // centring below puts it 5 in and 2 down.
    const int width = cx + 2 * f + 8, height = cy + 2 * f + 2;
    const int left = style.HAlign == 0   ? inner.Left
                     : style.HAlign == 2 ? inner.Right - width
                                         : inner.Left + (RectWidth(inner) - width) / 2;
    const int top = style.VAlign == 0   ? inner.Top
                    : style.VAlign == 2 ? inner.Bottom - height
                                        : inner.Top + (RectHeight(inner) - height) / 2;
    const TRect box{left, top, left + width, top + height};
    style.PaintBackground(Painter, box);
    // A box larger than the inset rectangle sticks out of it; both unions are needed for Rect to
    // cover that part.
    inner = UnionRect(inner, box);
    Painter.drawText(box.Left + (width - cx) / 2, box.Top + (height - cy) / 2 + metrics.ascent(), text);
    Rect = UnionRect(Rect, inner);
    return box;
}

void DrawNoThemeControl(QPainter& Painter, const TRect& Rect) {
    // The placeholder stands for a control that found no theme, so it needs no theme set up.
    std::unique_lock<std::recursive_mutex> lock;
    if (gSPThemeLock)
        lock = std::unique_lock(*gSPThemeLock);
    Painter.save();
    Painter.setPen(Qt::black);
    Painter.setBrush(Qt::white);
    // The outline is drawn one pixel beyond the given width and height, so 1 is taken off each to
    // stay within Rect.
    Painter.drawRect(Rect.Left, Rect.Top, RectWidth(Rect) - 1, RectHeight(Rect) - 1);
    Painter.drawText(Rect.Left + 2, Rect.Top + 2 + Painter.fontMetrics().ascent(), "No Theme Control");
    Painter.restore();
}
