/*
 * Gives three stock Qt widgets a common font and face colour. Each constructor calls its
 * ApplyDefaults, which takes the font from the shared Edit defaults and the white face from
 * SetBaseColor; the combo box's indeterminate grey goes through the same palette helper. The list
 * box controls its row height by exchanging its item delegate.
 */
#include "controls/ui/quick_lists.h"

#include <QStyledItemDelegate>

#include "controls/quick_defaults.h"
#include "controls/ui/widget_font.h"

namespace {

// Keeps the width the base delegate computes for a row and replaces only its height.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

} // namespace

// Sets Button along with Base because the role that paints the face depends on the widget and the
// style.
void SetBaseColor(QWidget* widget, TColor color) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    pal.setColor(QPalette::Button, ToQColor(color));
    widget->setPalette(pal);
}

TQuickListBox::TQuickListBox(QWidget* parent) : QListWidget(parent), TQuickControl(this) {
    setCursor(Qt::PointingHandCursor);
    ApplyDefaults();
}

void TQuickListBox::ApplyDefaults() {
    SetQuickFont(this, QuickControlsData().Edit.Font);
    SetBaseColor(this, clWhite);
    setFrameShape(QFrame::NoFrame);
}

void TQuickListBox::SetItemHeight(int height) {
    itemHeight_ = height;
    QAbstractItemDelegate* old = itemDelegate();
    setItemDelegate(height > 0 ? static_cast<QAbstractItemDelegate*>(new FixedHeightDelegate(height, this))
                               : new QStyledItemDelegate(this));
    // setItemDelegate does not delete the delegate it replaces, so the old one is disposed of
    // here. The parent test spares a delegate that another object owns.
    if (old && old->parent() == this)
        old->deleteLater();
}

TQuickComboBox::TQuickComboBox(QWidget* parent) : QComboBox(parent), TQuickControl(this) {
    setCursor(Qt::PointingHandCursor);
    setFrame(false);
    ApplyDefaults();
}

void TQuickComboBox::ApplyDefaults() {
    SetQuickFont(this, QuickControlsData().Edit.Font);
    SetBaseColor(this, clWhite);
}

void TQuickComboBox::SetIndeterminate(bool indeterminate) {
    if (indeterminate_ == indeterminate)
        return;
    indeterminate_ = indeterminate;
    SetBaseColor(this, indeterminate ? RGBColor(153, 153, 153) : clWhite);
    update();
}

TQuickMemo::TQuickMemo(QWidget* parent) : QPlainTextEdit(parent), TQuickControl(this) {
    ApplyDefaults();
}

void TQuickMemo::ApplyDefaults() {
    SetQuickFont(this, QuickControlsData().Edit.Font);
    SetBaseColor(this, clWhite);
    setFrameStyle(QFrame::Box | QFrame::Plain);
}
