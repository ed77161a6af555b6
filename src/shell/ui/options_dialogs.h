#pragma once

#include "controls/ui/quick_form.h"

#include <array>

class QCheckBox;
class QPushButton;
class QTabWidget;

// The file-association dialog: six check boxes kept in the global settings ini (section
// "SONWICKFILES"). The program registers no associations; "Update..." does nothing.
class TfrmQuorlOptions : public TQuickForm {
    Q_OBJECT
public:
    explicit TfrmQuorlOptions(QWidget* parent = nullptr);

    std::array<QCheckBox*, 6> CheckBoxes{};
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnUpdate;
    QTabWidget* Notebook;

private:
    void OkClick();
};

// The about box: product, version and credits, closed with OK.
class TAForm_AboutEditor : public TQuickForm {
    Q_OBJECT
public:
    explicit TAForm_AboutEditor(QWidget* parent = nullptr);

    QPushButton* btnOk;
};

// Lets the editor options show these dialogs.
void InstallOptionsDialogs();
