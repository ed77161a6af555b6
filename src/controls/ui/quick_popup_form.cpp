/*
 * Builds a small popup dialog whose result is the current row of its list. SetItems fills the list
 * and SelectedIndex reads the row back; the buttons and a click on an item only end the dialog
 * through accept or reject.
 */
#include "controls/ui/quick_popup_form.h"

#include "controls/ui/child_aligner.h"
#include "controls/ui/quick_button.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_panel.h"

namespace {

TQuickToolBarButton* StripButton(QWidget* parent, const QString& caption) {
    auto* b = new TQuickToolBarButton(parent);
    b->SetCaption(caption);
    b->SetAutoSize(false);
    // resizeEvent repeats the width 23 to place the buttons, so the two must change together.
    b->resize(23, 16);
    return b;
}

} // namespace

TAForm_QuickPopup::TAForm_QuickPopup(QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    new TChildAligner(this, [this] { return rect(); });
    TopPanel = new TQuickPanel(this);
    TopPanel->resize(292, 18);
    SetAlign(TopPanel, alTop);
    btnOk = StripButton(TopPanel, "Ok");
    btnCancel = StripButton(TopPanel, "X");
    List = new TQuickListBox(this);
    List->SetItemHeight(15);
    SetAlign(List, alClient);
    resize(292, 205);
    btnOk->OnClick = [this](QWidget*) { accept(); };
    btnCancel->OnClick = [this](QWidget*) { reject(); };
    connect(List, &QListWidget::itemClicked, this, [this] { accept(); });
}

void TAForm_QuickPopup::SetItems(const QStringList& items, int index) {
    List->clear();
    List->addItems(items);
    if (index >= 0 && index < List->count())
        List->setCurrentRow(index);
}

int TAForm_QuickPopup::SelectedIndex() const {
    return List->currentRow();
}

// The two buttons stay at the right end of the strip whatever width the combo asks for.
void TAForm_QuickPopup::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // At width 292, btnCancel starts at 267 and btnOk at 242, which leaves 2 pixels between them
    // and at the right edge; y 1 centres a 16 high button in the 18 high strip.
    btnCancel->move(width() - 23 - 2, 1);
    btnOk->move(width() - 2 * 23 - 4, 1);
}
