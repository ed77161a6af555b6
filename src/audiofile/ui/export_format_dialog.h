#pragma once

#include "audiofile/audio_format.h"
#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickComboBox;
class TQuickGroupBox;
class TQuickListBox;
class TQuickMemo;

// The format chooser "Audio Format": the encoder family of a format, applied as soon as it is
// picked (a family whose library is missing falls back to PCM and the list follows).
class TAForm_ExportFormat : public TQuickForm {
    Q_OBJECT
public:
    explicit TAForm_ExportFormat(TAudioFormat& format, QWidget* parent = nullptr);

    static constexpr int kHelpContext = 1303;

    TQuickGroupBox* gbFormat;
    TQuickListBox* lbFormat;
    TQuickComboBox* cbStyle;
    TQuickMemo* moStyleInfo;
    TQuickButtonX* ButtonOptions;
    TQuickButtonX* Button1;
    TQuickButtonX* Button2;
    TQuickButtonX* ButtonHelp;

    void StyleClick();
    void Describe();
    void OkClick();

private:
    void SelectStyleName();
    TAudioFormat& format_;
};

// Makes TAudioFormat::Execute show the chooser.
void InstallExportFormatDialog();
