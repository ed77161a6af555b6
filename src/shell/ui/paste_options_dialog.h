#pragma once

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickCheckBox;
class TQuickGroupBox;
class TQuickRadioGroup;

// How the clipboard goes into the document: insert, replace or mix; opens on the last confirmed
// mode (global settings ini, section "SONWICKPASTEOPTIONS").
class TfrmPasteOptions : public TQuickForm {
    Q_OBJECT
public:
    explicit TfrmPasteOptions(QWidget* parent = nullptr);
    void LoadSettings();

    TQuickRadioGroup* rgMode;
    TQuickGroupBox* gbOptions;
    TQuickCheckBox* cbxNormalize;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;

private:
    void OkClick();
};
