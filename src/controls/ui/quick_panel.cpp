/*
 * Paints a shaded, bevelled surface with a caption and arranges the child widgets on it. ApplyLook
 * copies one set of defaults into the fields that ClientRect and paintEvent read; the tool bar and
 * footer bar each apply their own set over the panel's. Children are placed through a
 * TChildAligner, which is given the client rectangle as a callback and, for the tool bar,
 * LayoutRow as well.
 */
#include "controls/ui/quick_panel.h"

#include <QPainter>
#include <algorithm>

#include "controls/frame_routines.h"
#include "controls/shade_routines.h"
#include "controls/ui/widget_font.h"

TCustomQuickPanel::TCustomQuickPanel(QWidget* parent) : QWidget(parent) {
    // Qt leaves the background unerased, so a subclass must paint its whole area; TQuickPanel's
    // shading does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCustomQuickPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TCustomQuickPanel::SetColor(TColor color) {
    color_ = color;
    update();
}

TQuickPanel::TQuickPanel(QWidget* parent) : TQuickPanel(parent, {}) {}

TQuickPanel::TQuickPanel(QWidget* parent, std::function<void()> layout)
    : TCustomQuickPanel(parent), TQuickControl(this) {
    aligner_ = new TChildAligner(
        this, [this] { return ClientRect(); }, std::move(layout));
    // A virtual call in a constructor does not reach a derived class, so the tool bar and footer
    // bar call ApplyDefaults again in their own constructors.
    ApplyDefaults();
    resize(100, 100);
}

QRect TQuickPanel::ClientRect() const {
    return rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
}

void TQuickPanel::ApplyLook(const TQuickGroupLook& look) {
    borderReverse_ = false;
    gradient_ = look.Gradient;
    color_ = look.Color;
    SetQuickFont(this, look.Font);
    borderWidth_ = look.BorderWidth;
    borderTopLeft_ = look.LightBorder;
    borderBottomRight_ = look.DarkBorder;
    update();
}

void TQuickPanel::ApplyDefaults() {
    ApplyLook(QuickControlsData().Panel);
}

void TQuickPanel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    update();
}

void TQuickPanel::SetBorderTopLeftColor(TColor color) {
    borderTopLeft_ = color;
    update();
}

void TQuickPanel::SetBorderBottomRightColor(TColor color) {
    borderBottomRight_ = color;
    update();
}

void TQuickPanel::SetBorderReverse(bool reverse) {
    borderReverse_ = reverse;
    update();
}

void TQuickPanel::FreeControls() {
    // The first child is looked up afresh each time, because deleting one child may destroy others
    // and leave a saved list with dangling pointers.
    while (auto* child = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

void TQuickPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TColor light = borderTopLeft_, dark = borderBottomRight_;
    if (borderReverse_)
        std::swap(light, dark);
    // One pixel wider than the window: the right edge of the outer ring falls outside it.
    TRect r{0, 0, width() + 1, height()};
    ShadeFillV(p, r, color_, gradient_);
    if (borderWidth_ > 0)
        DrawDCFrame3D(p, r, light, dark, borderWidth_);
    if (caption_.isEmpty())
        return;
    p.setFont(font());
    p.setPen(ToQColor(FontColorOf(this)));
    const int textHeight = p.fontMetrics().height();
    r.Left += 4;
    r.Right -= 4;
    const int top = (r.Top + r.Bottom - textHeight) / 2;
    const int horizontal = alignment_ == taLeftJustify    ? Qt::AlignLeft
                           : alignment_ == taRightJustify ? Qt::AlignRight
                                                          : Qt::AlignHCenter;
    p.drawText(QRect(r.Left, top, r.Right - r.Left, textHeight),
               horizontal | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextShowMnemonic, caption_);
}

TQuickToolBar::TQuickToolBar(QWidget* parent) : TQuickPanel(parent, [this] { LayoutRow(); }) {
    ApplyDefaults();
}

void TQuickToolBar::ApplyDefaults() {
    TQuickPanel::ApplyDefaults();
    ApplyLook(QuickControlsData().ToolBar);
}

// Children in child order, 4 pixels apart from left 4, each centred in its row. A row closes
// when the next free position passes the width minus the last child's width and 2; later rows
// start below the earlier ones. The bar's height covers every child plus 4 and the border.
void TQuickToolBar::LayoutRow() {
    constexpr int kGap = 4;
    std::vector<QWidget*> row;
    int rowTop = 0, left = kGap, barHeight = -1;
    // Centring needs the tallest child, so y is set only when the row is complete.
    auto closeRow = [&] {
        int rowHeight = 0;
        for (QWidget* c : row)
            rowHeight = std::max(rowHeight, c->height());
        rowHeight += kGap;
        for (QWidget* c : row) {
            c->move(c->x(), rowTop + (rowHeight - c->height()) / 2);
            barHeight = std::max(barHeight, c->y() + c->height() + kGap + BorderWidth());
        }
        rowTop += rowHeight;
        row.clear();
        left = kGap;
    };
    const int available = width();
    for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isWindow() || c->isHidden())
            continue;
        c->move(left, c->y());
        row.push_back(c);
        left += c->width() + kGap;
        // In a bar 150 wide, children of 40 by 20 sit at x 4, 48 and 92; the third brings left to
        // 136, past 150 - 40 - 2 = 108, and closes the row. With a 1 pixel border the bar is then
        // 2 + 20 + 4 + 1 = 27 high. The test follows the push, so even a child wider than the bar
        // gets a row.
        if (left > available - c->width() - 2)
            closeRow();
    }
    if (!row.empty())
        closeRow();
    // Without visible children barHeight is still -1 and the height is kept. The rows do not
    // depend on the bar's height, so another pass after this resize computes the same value and
    // resizes nothing.
    if (barHeight >= 0 && barHeight != height())
        resize(width(), barHeight);
}

TQuickFooterBar::TQuickFooterBar(QWidget* parent) : TQuickPanel(parent) {
    ApplyDefaults();
}

void TQuickFooterBar::ApplyDefaults() {
    TQuickPanel::ApplyDefaults();
    ApplyLook(QuickControlsData().FooterBar);
}
