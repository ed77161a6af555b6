#pragma once

#include "audiofile/wave_format.h"
#include "controls/ui/quick_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// Rate, bit size, channels and float samples of a format record, written back on OK. The float
// box is enabled only while "32" is selected, and OK only while a bit size and a channel count
// are selected (a record of another size selects none).
class TFormatPicker : public TQuickForm {
    Q_OBJECT
public:
    TFormatPicker(WAVEFORMATEX& format, const char* floatCaption, QWidget* parent);

    int HelpContext = 0;
    QComboBox* cbSamplerate;
    QComboBox* cbBitsize;
    QComboBox* cbChannels;
    QCheckBox* cbxFloat;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

protected:
    // The controls of the record's format, in a grid the subclass places.
    class QGridLayout* grid_;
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
    QLabel* lblFromFormat;
};

// Shows the dialog on the record; true when closed with OK (the record then holds the choice).
bool ExecGetFormatDialog(WAVEFORMATEX& format, int helpContext);
bool ExecConvertFormatDialog(WAVEFORMATEX& format);
