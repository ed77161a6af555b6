/*
 * Holds what the theme entries share: two styles, their change notifications, copying, and
 * painting a background with a caption. A change in either style reaches the entry through
 * OnChange, then StyleChanged, then the virtual Changed, where a subclass can react. Painting
 * takes the background from style A and the text from style B.
 */
#include "themes/theme_control.h"

#include <QPainter>

#include "themes/theme_drawing.h"

TSPThemeControl::TSPThemeControl(const TThemeEntryKey&)
    : StyleA(std::make_unique<TSPThemeControlStyle>()), StyleB(std::make_unique<TSPThemeControlStyle>()) {
    // Capturing this is sound because the entry owns both styles and can't be copied, so the
    // callbacks stay with the object they point to.
    StyleA->OnChange = [this](TSPThemeControlStyle&) { StyleChanged(); };
    StyleB->OnChange = [this](TSPThemeControlStyle&) { StyleChanged(); };
}

TSPThemeControl::~TSPThemeControl() = default;

void TSPThemeControl::ClearPictures() {
    StyleB->FreeBitmap();
    StyleA->FreeBitmap();
    for (TSPThemeControlStyle* style : {StyleB.get(), StyleA.get()}) {
        // Notifies unless the style is inside an update, so Changed can run while the frame count
        // and picture name still hold their old values.
        style->NewPicture();
        style->FrameCount = -1;
        style->PictureName.clear();
    }
}

void TSPThemeControl::Reset() {
    Name.clear();
    // Unlike ClearPictures, this path sends no notification.
    StyleB->ClearPicture();
    StyleA->ClearPicture();
}

void TSPThemeControl::StyleChanged() {
    Changed();
}

void TSPThemeControl::Changed() {}

void TSPThemeControl::Paint(QPainter& Painter, TRect& Rect, const std::string& Caption) {
    PaintWithCaption(Painter, Rect, Caption);
}

void TSPThemeControl::Assign(const TSPThemeControl& Source) {
    StyleA->Assign(*Source.StyleA);
    StyleB->Assign(*Source.StyleB);
    // The name comes last, so a Changed set off by the two style copies still sees the old one.
    Name = Source.Name;
}

void TSPThemeControl::PushAlignment() {
    for (TSPThemeControlStyle* style : {StyleA.get(), StyleB.get()}) {
        ++style->UpdateCount;
        // There is one saved slot per style, so a second push before the pop would overwrite the
        // first alignments.
        style->SavedHAlign = style->HAlign;
        style->SavedVAlign = style->VAlign;
    }
}

void TSPThemeControl::PopAlignment() {
    for (TSPThemeControlStyle* style : {StyleA.get(), StyleB.get()}) {
        // The count is lowered directly because EndUpdate would notify and rebuild the bitmap.
        --style->UpdateCount;
        style->VAlign = style->SavedVAlign;
        style->HAlign = style->SavedHAlign;
    }
}

void TSPThemeControl::PaintWithCaption(QPainter& Painter, TRect& Rect, const std::string& Caption) {
    StyleA->PaintBackground(Painter, Rect);
    if (Caption.empty())
        return;
    const TThemeTextStyle text(Painter, *StyleB, StyleB->Font.Color);
    TRect inner = Rect;
    GrowRect(inner, -3);
    DrawThemeCaption(Painter, inner, true, StyleB->VAlign, StyleB->HAlign, Caption);
    Rect = UnionRect(Rect, inner);
}

void TSPThemeFader::InitFields() {
    Horizontal = false;
    PointerStyle = 1;
    IsSlider = true;
    PointerWidth = 2;
    PointerColor = clWhite;
}

void TSPThemeFader::Assign(const TSPThemeControl& Source) {
    TSPThemeControl::Assign(Source);
    // A source of another class passes on just its styles and name; the fader fields keep their
    // values.
    if (const auto* fader = dynamic_cast<const TSPThemeFader*>(&Source)) {
        Horizontal = fader->Horizontal;
        PointerStyle = fader->PointerStyle;
        IsSlider = fader->IsSlider;
        PointerWidth = fader->PointerWidth;
        PointerColor = fader->PointerColor;
    }
}

void TSPThemeVUMeter::Assign(const TSPThemeControl& Source) {
    TSPThemeControl::Assign(Source);
    if (const auto* meter = dynamic_cast<const TSPThemeVUMeter*>(&Source)) {
        IsLED = meter->IsLED;
        Horizontal = meter->Horizontal;
    }
}
