#pragma once

#include "controls/ui/quick_form.h"

#include <array>

class TQuickButtonX;
class TQuickCheckBox;
class TQuickGroupBox;
class TQuickLabel;
class TQuickNotebook;
class TQuickPanel;

// The file-association dialog: six check boxes kept in the global settings ini (section
// "SONWICKFILES"). The program registers no associations; "Update..." does nothing.
class TfrmQuorlOptions : public TQuickForm {
    Q_OBJECT
public:
    explicit TfrmQuorlOptions(QWidget* parent = nullptr);

    std::array<TQuickCheckBox*, 6> CheckBoxes{};
    TQuickPanel* ButtonPanel;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;
    TQuickNotebook* Notebook;
    TQuickGroupBox* gbAssociations;
    TQuickButtonX* btnUpdate;
    TQuickLabel* lblNote;

private:
    void OkClick();
};

// The about box: product, version and credits, closed with OK.
class TAForm_AboutEditor : public TQuickForm {
    Q_OBJECT
public:
    explicit TAForm_AboutEditor(QWidget* parent = nullptr);

    TQuickButtonX* btnOk;
};

// Lets the editor options show these dialogs.
void InstallOptionsDialogs();
