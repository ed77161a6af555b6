#pragma once

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickCheckBox;
class TQuickComboBox;
class TQuickGroupBox;

// What a recording takes: the record source, the take's channels and bit size. Opens on the
// choices stored in the global settings ini (section "WaveRecording") and stores them on
// "Record...". Without any record source it says so and "Record..." stays disabled.
class TModalForm_WaveRecording : public TQuickForm {
    Q_OBJECT
public:
    explicit TModalForm_WaveRecording(QWidget* parent = nullptr);
    // Rebuilds the record sources and selects the stored choices.
    void LoadSettings();

    TQuickGroupBox* gbOptions;
    TQuickComboBox* cmbxAudioSource;
    TQuickComboBox* cmbxChannels;
    TQuickComboBox* cmbxBits;
    TQuickCheckBox* cbxNormalize;
    TQuickButtonX* btnRecord;
    TQuickButtonX* btnCancel;
    TQuickButtonX* btnHelp;

    static constexpr int kHelpContext = 4120;

private:
    void RecordClick();
};
