#pragma once

#include "audiofile/wave_format.h"
#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickCheckBox;
class TQuickComboBox;
class TQuickLabel;

// Rate, bit size, channels and float samples of a format record, written back on OK. The float
// box is enabled only while "32" is selected, and OK only while a bit size and a channel count
// are selected (a record of another size selects none).
class TFormatPicker : public TQuickForm {
    Q_OBJECT
public:
    int HelpContext = 0;
    TQuickComboBox* cbSamplerate;
    TQuickComboBox* cbBitsize;
    TQuickComboBox* cbChannels;
    TQuickCheckBox* cbxFloat;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;
    TQuickButtonX* btnHelp;

protected:
    // The controls of the record's format start top pixels down; the subclass may use the rows
    // above.
    TFormatPicker(WAVEFORMATEX& format, const char* floatCaption, int top, QWidget* parent);
    void Finish(const QString& caption);

private:
    void Fill();
    void UpdateStates();
    void OkClick();
    WAVEFORMATEX& format_;
};

// The format of a new file.
class TAForm_GetFormatEx : public TFormatPicker {
    Q_OBJECT
public:
    explicit TAForm_GetFormatEx(WAVEFORMATEX& format, QWidget* parent = nullptr);
};

// The target format of a document's conversion, beside its current one.
class TAForm_ConvertFormat : public TFormatPicker {
    Q_OBJECT
public:
    explicit TAForm_ConvertFormat(WAVEFORMATEX& format, QWidget* parent = nullptr);
    TQuickLabel* lblFromFormat;
};

// Shows the dialog on the record; true when closed with OK (the record then holds the choice).
bool ExecGetFormatDialog(WAVEFORMATEX& format, int helpContext);
bool ExecConvertFormatDialog(WAVEFORMATEX& format);
