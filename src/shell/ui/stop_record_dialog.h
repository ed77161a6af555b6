#pragma once

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickCheckBox;
class TQuickRadioGroup;

// Asked when a recording into a document with audio stops: whether to keep the take, whether to
// normalize it, and how it goes in (the option RECORDMODE). Cancel discards the take.
class TfrmStopRecord : public TQuickForm {
    Q_OBJECT
public:
    explicit TfrmStopRecord(QWidget* parent = nullptr);
    // The preparation hook called before showing; there is nothing to prepare.
    void Setup() {}

    TQuickCheckBox* cbxNormalize;
    TQuickRadioGroup* rgMode;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;

private:
    void OkClick();
};
