#pragma once

#include <QDialog>

class TQuickPanel;
class TQuickToolBarButton;
class TQuickListBox;

// The small list window of a popup combo: "Ok" and "X" on a top strip, the items below.
// Clicking an item or "Ok" closes it with OK; "X" with Cancel.
class TAForm_QuickPopup : public QDialog {
    Q_OBJECT
public:
    explicit TAForm_QuickPopup(QWidget* parent = nullptr);

    // Fills the list and selects index when it lies within it.
    void SetItems(const QStringList& items, int index);
    int SelectedIndex() const;

    TQuickPanel* TopPanel;
    TQuickToolBarButton* btnOk;
    TQuickToolBarButton* btnCancel;
    TQuickListBox* List;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
