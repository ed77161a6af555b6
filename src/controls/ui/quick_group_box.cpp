/*
 * Draws two captioned frames: a general group box that lays out its children, and a radio group
 * that builds its own buttons from a list of texts. Both fill an off-screen image, let
 * PaintEtchedFrame() add frame and caption, and copy the result to the widget in one step, so no
 * half-drawn state is seen. In the radio group itemIndex_ holds the choice, and the buttons are
 * set from it or report clicks back to it.
 */
#include "controls/ui/quick_group_box.h"

#include <QPainter>
#include <QRadioButton>

#include "base/file_messages.h"
#include "controls/quick_defaults.h"
#include "controls/shade_routines.h"
#include "controls/ui/parent_background.h"
#include "controls/ui/widget_font.h"

namespace {

// The etched frame whose top line runs through the middle of the caption, and the caption at
// (8, 0) (8 pixels from the right for right-to-left reading) with no frame line under it.
// The background is already on canvas; the caption's area is kept before the frame is drawn.
void PaintEtchedFrame(QWidget& box, QImage& canvas, const QString& caption, TColor light, TColor dark) {
    QPainter p(&canvas);
    p.setFont(box.font());
    const QFontMetrics fm = p.fontMetrics();
    const QString measured = caption.isEmpty() ? QStringLiteral("0") : caption;
    const int textHeight = fm.height();
    const QImage kept = canvas.copy(0, 0, fm.horizontalAdvance(measured) + 18, textHeight + 4);
    // A 16-pixel font puts the top line at 16 / 2 - 1 = 7; the height shrinks by the same 7 so
    // that the bottom stays at the box's edge.
    const QRect frame(0, textHeight / 2 - 1, box.width(), box.height() - (textHeight / 2 - 1));
    p.setPen(ToQColor(light));
    p.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
    p.setPen(ToQColor(dark));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    // Without a caption the top line stays unbroken.
    if (caption.isEmpty())
        return;
    // The "&" is left out because it is drawn as an underline and takes no width.
    const int width = fm.horizontalAdvance(QString(caption).remove('&'));
    const QRect text = box.layoutDirection() == Qt::RightToLeft
                           ? QRect(box.width() - 8 - width, 0, width, textHeight)
                           : QRect(8, 0, width, textHeight);
    p.drawImage(text, kept, text);
    p.setPen(ToQColor(FontColorOf(&box)));
    p.drawText(text, Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop, caption);
}

} // namespace

TQuickGroupBox::TQuickGroupBox(QWidget* parent) : QGroupBox(parent), TQuickControl(this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The area is asked for through a function, so the aligner gets it for the current size and
    // font and not as they were at construction.
    aligner_ = new TChildAligner(this, [this] { return ClientRect(); });
    ApplyDefaults();
}

QRect TQuickGroupBox::ClientRect() const {
    // Leaves 2 pixels free inside the edges and below the caption: a 200 x 100 box with a 16-pixel
    // font gives (2, 18, 196, 80), ending at 98.
    return QRect(2, fontMetrics().height() + 2, width() - 4, height() - fontMetrics().height() - 4);
}

void TQuickGroupBox::ApplyDefaults() {
    const auto& panel = QuickControlsData().Panel;
    borderReverse_ = false;
    color_ = panel.Color;
    SetQuickFont(this, panel.Font);
    borderTopLeft_ = panel.LightBorder;
    borderBottomRight_ = panel.DarkBorder;
    update();
}

void TQuickGroupBox::SetAndRepaint(TColor& field, TColor value) {
    if (field == value)
        return;
    field = value;
    update();
}

void TQuickGroupBox::SetColor(TColor color) {
    SetAndRepaint(color_, color);
}
void TQuickGroupBox::SetBorderTopLeftColor(TColor color) {
    SetAndRepaint(borderTopLeft_, color);
}
void TQuickGroupBox::SetBorderBottomRightColor(TColor color) {
    SetAndRepaint(borderBottomRight_, color);
}

void TQuickGroupBox::SetBorderReverse(bool reverse) {
    borderReverse_ = reverse;
    update();
}

void TQuickGroupBox::SetUseParentColor(bool use) {
    if (useParentColor_ == use)
        return;
    useParentColor_ = use;
    update();
}

void TQuickGroupBox::paintEvent(QPaintEvent*) {
    TColor light = borderTopLeft_, dark = borderBottomRight_;
    if (borderReverse_)
        std::swap(light, dark);
    QImage canvas(size(), QImage::Format_RGB32);
    {
        // This painter has to end with its block: PaintEtchedFrame() opens another on the same
        // image, and Qt allows one active painter per device.
        QPainter p(&canvas);
        if (useParentColor_)
            PaintParentBackground(this, p);
        else
            ShadeFillV(p, FromQRect(rect()), color_, QuickControlsData().Panel.Gradient);
    }
    PaintEtchedFrame(*this, canvas, title(), light, dark);
    QPainter(this).drawImage(0, 0, canvas);
}

TQuickRadioGroup::TQuickRadioGroup(QWidget* parent) : QGroupBox(parent), TQuickControl(this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyDefaults();
}

void TQuickRadioGroup::ApplyDefaults() {
    const auto& look = QuickControlsData().RadioGroup;
    color_ = look.Color;
    SetQuickFont(this, look.Font);
    update();
}

void TQuickRadioGroup::SetColor(TColor color) {
    color_ = color;
    update();
}

void TQuickRadioGroup::SetItems(const QStringList& items) {
    for (QRadioButton* b : buttons_)
        delete b;
    buttons_.clear();
    items_ = items;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
        b->setAutoFillBackground(false);
        b->setChecked(i == itemIndex_);
        // clicked comes from the user and not from setChecked(), so setting the index in code does
        // not run OnClick. The index is stored first, so the handler already reads the new choice.
        connect(b, &QRadioButton::clicked, this, [this, i] {
            itemIndex_ = i;
            if (OnClick)
                RunCommand([this] { OnClick(this); });
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        b->show();
        buttons_.push_back(b);
    }
    // A choice survives new items while it is in range: index 2 is kept with three items and
    // becomes -1 with two.
    if (itemIndex_ >= items_.size())
        itemIndex_ = -1;
    PlaceButtons();
}

void TQuickRadioGroup::SetItemIndex(int index) {
    // An index outside the items, negative or too large, is stored as -1.
    itemIndex_ = index >= 0 && index < items_.size() ? index : -1;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(static_cast<int>(i) == itemIndex_);
}

void TQuickRadioGroup::PlaceButtons() {
    // Also keeps the division below from dividing by zero.
    if (buttons_.empty())
        return;
    const int top = fontMetrics().height() + 2;
    // Height 100, a 16-pixel font and three items give top 18 and rows of (100 - 18 - 4) / 3 = 26,
    // at 18, 44 and 70. The minimum of 1 keeps the height positive in a box too small for its
    // items.
    const int rowHeight = std::max(1, (height() - top - 4) / static_cast<int>(buttons_.size()));
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(8, top + static_cast<int>(i) * rowHeight, width() - 16, rowHeight);
}

void TQuickRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    PlaceButtons();
}

void TQuickRadioGroup::paintEvent(QPaintEvent*) {
    QImage canvas(size(), QImage::Format_RGB32);
    canvas.fill(ToQColor(color_));
    // The frame colours come from the panel defaults at each paint, so a change there shows at the
    // next repaint without ApplyDefaults(); the fill colour is the group's own copy.
    const auto& panel = QuickControlsData().Panel;
    PaintEtchedFrame(*this, canvas, title(), panel.LightBorder, panel.DarkBorder);
    QPainter(this).drawImage(0, 0, canvas);
}
