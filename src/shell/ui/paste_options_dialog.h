#pragma once

#include "controls/ui/quick_form.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class TRadioGroup;

// How the clipboard goes into the document: insert, replace or mix; opens on the last confirmed
// mode (global settings ini, section "SONWICKPASTEOPTIONS").
class TfrmPasteOptions : public TQuickForm {
    Q_OBJECT
public:
    explicit TfrmPasteOptions(QWidget* parent = nullptr);
    void LoadSettings();

    TRadioGroup* rgMode;
    QGroupBox* gbOptions;
    QCheckBox* cbxNormalize;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void OkClick();
};
