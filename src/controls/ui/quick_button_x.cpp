/*
 * Adds keyboard use, dialog results and a choice list to the shared button. Mouse, Enter, mnemonic
 * and Esc all lead to the virtual Click(), which runs OnClick and closes a surrounding dialog when
 * ModalResult is set. The combo extends that Click() by offering its items; a pick goes through
 * ChooseItem() and SetItemIndex() to SetCaption(). As SetCaption() rebuilds the mnemonic shortcut,
 * an item text with "&" also changes the combo's key.
 */
#include "controls/ui/quick_button_x.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionFocusRect>

#include "controls/ui/command_item.h"
#include "controls/ui/quick_popup_form.h"
#include "controls/ui/widget_font.h"

TQuickButtonX::TQuickButtonX(QWidget* parent) : TQuickButtonBase(parent) {
    setFocusPolicy(Qt::StrongFocus);
    SetFontHoverRecord({"Arial", 9, FontColorOf(this), 0});
    // Within a constructor this is the version of this class even when a combo is being built,
    // which is why TQuickPopupCombo calls its own again.
    ApplyDefaults();
    resize(90, 25);
}

void TQuickButtonX::ApplyDefaults() {
    const TQuickButtonLook& theme = QuickControlsData().Buttons[qbtDefault];
    SetGradients(16, 16);
    SetBorderWidth(1);
    SetBorderTopLeftColor(theme.Normal.LightBorder);
    SetBorderBottomRightColor(theme.Normal.DarkBorder);
    color_ = theme.Normal.Color;
    colorHover_ = theme.HoverColor;
    SetQuickFont(this, theme.Normal.Font);
    SetFontHoverRecord(theme.HoverFont);
    update();
}

void TQuickButtonX::SetCaption(const QString& caption) {
    TQuickButtonBase::SetCaption(caption);
    delete mnemonic_;
    mnemonic_ = nullptr;
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty())
        return;
    mnemonic_ = new QShortcut(key, this);
    connect(mnemonic_, &QShortcut::activated, this, [this] {
        if (isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus) {
            setFocus(Qt::ShortcutFocusReason);
            Click();
        }
    });
}

// Esc clicks the Cancel button from anywhere in its window, and only plain Esc.
void TQuickButtonX::SetCancel(bool cancel) {
    cancel_ = cancel;
    // Deleting first leaves a single shortcut when Cancel is set twice; with two on one key Qt
    // reports an ambiguous activation and does not emit activated.
    delete escape_;
    escape_ = nullptr;
    if (!cancel)
        return;
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape_, &QShortcut::activated, this, [this] {
        if (isEnabled() && isVisible())
            Click();
    });
}

void TQuickButtonX::Click() {
    if (auto* dialog = qobject_cast<QDialog*>(window())) {
        // With mrNone the result is reset to 0 and the dialog stays open. With mrOk, OnClick runs
        // while the dialog is still up, then done(1) closes it and exec() returns 1.
        dialog->setResult(modalResult_);
        if (modalResult_ != mrNone) {
            TQuickButtonBase::Click();
            dialog->done(modalResult_);
            return;
        }
    }
    TQuickButtonBase::Click();
}

void TQuickButtonX::keyPressEvent(QKeyEvent* event) {
    // Keypad Enter carries KeypadModifier, which the mask leaves out, so it counts as plain.
    // Returning without the base call keeps the key from the dialog's own Enter handling.
    const bool plain =
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Click();
        return;
    }
    TQuickButtonBase::keyPressEvent(event);
}

void TQuickButtonX::focusInEvent(QFocusEvent* event) {
    TQuickButtonBase::focusInEvent(event);
    update();
}

void TQuickButtonX::focusOutEvent(QFocusEvent* event) {
    TQuickButtonBase::focusOutEvent(event);
    update();
}

void TQuickButtonX::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect band = PaintButton(p);
    if (hasFocus() && !band.isEmpty()) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // For a 90-pixel band drawRect covers columns 3 to 86, leaving three free on either side.
        p.drawRect(band.adjusted(3, -1, -4, 0));
    }
}

QRect PlacePopup(const QPoint& anchor, const QSize& size, const QRect& available) {
    QRect r(anchor, size);
    // With columns 0 to 1919 available, a 120-pixel popup at 1850 would end at 1969, so it moves
    // to 1800. Left and top are tested last so that they win when the popup is larger than the
    // area.
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

TQuickPopupCombo::TQuickPopupCombo(QWidget* parent) : TQuickButtonX(parent) {
    ApplyDefaults();
}

// Defined here because unique_ptr needs the complete QMenu type to delete it, and the header only
// declares the class.
TQuickPopupCombo::~TQuickPopupCombo() = default;

void TQuickPopupCombo::ApplyDefaults() {
    SetBorderWidth(1);
    SetBorderTopLeftColor(clBlack);
    SetBorderBottomRightColor(clBlack);
    color_ = clWhite;
    colorHover_ = clWhite;
    const TQuickFont& edit = QuickControlsData().Edit.Font;
    SetQuickFont(this, edit);
    SetFontHoverRecord(edit);
    update();
}

QRect TQuickPopupCombo::CaptionBand(const QRect& band, int textWidth) const {
    // Centring the caption in a band 4 pixels wider than itself puts it 2 pixels from the left
    // edge.
    return QRect(band.left(), band.top(), textWidth + 4, band.height());
}

void TQuickPopupCombo::SetItems(const QStringList& items) {
    items_ = items;
    RefreshCaption();
}

void TQuickPopupCombo::SetItemIndex(int value) {
    if (value == itemIndex_)
        return;
    itemIndex_ = value;
    if (items_.isEmpty())
        itemIndex_ = -1;
    else if (itemIndex_ >= items_.size())
        itemIndex_ = static_cast<int>(items_.size()) - 1;
    RefreshCaption();
}

void TQuickPopupCombo::SetUnselectedText(const QString& text) {
    unselectedText_ = text;
    if (itemIndex_ == -1)
        RefreshCaption();
}

void TQuickPopupCombo::RefreshCaption() {
    SetCaption(itemIndex_ < 0 || itemIndex_ >= items_.size() ? unselectedText_ : items_[itemIndex_]);
}

void TQuickPopupCombo::ChooseItem(int index) {
    const int before = itemIndex_;
    SetItemIndex(index);
    // Compares the stored indexes, after clamping. AlwaysSendChange is on by default, so picking
    // the current item again still calls OnChange; SetItemIndex() alone does not.
    if ((itemIndex_ != before || alwaysSendChange_) && OnChange)
        OnChange(this);
}

void TQuickPopupCombo::Click() {
    TQuickButtonX::Click();
    menu_.reset();
    // Runs before the items are read, so a handler can still fill or change them for this popup.
    if (OnPopup)
        OnPopup(this);
    if (popupAsMenu_) {
        // popup() returns at once, so the menu has to outlive this call as a member; the list
        // window below blocks in exec() and can be local.
        menu_ = std::make_unique<QMenu>();
        for (int i = 0; i < items_.size(); ++i) {
            QAction* item = menu_->addAction(items_[i]);
            item->setCheckable(true);
            item->setChecked(i == itemIndex_);
            ConnectCommand(item, this, [this, i] { ChooseItem(i); });
        }
        menu_->popup(mapToGlobal(QPoint(3, 3)));
        return;
    }
    TAForm_QuickPopup popup(this);
    popup.SetItems(items_, itemIndex_);
    const QSize size(std::max(popup.width(), minPopupWidth_), std::max(popup.height(), minPopupHeight_));
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    popup.setGeometry(PlacePopup(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)), size,
                                 screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size)));
    if (popup.exec() == QDialog::Accepted)
        ChooseItem(popup.SelectedIndex());
}
