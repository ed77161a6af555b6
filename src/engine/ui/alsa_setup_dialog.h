#pragma once

#include "controls/ui/quick_form.h"
#include "engine/ui/setup_dialog_parts.h"

class TAudioEdit;
class TCustomSPDriver;
class TQuickButtonX;
class TQuickCheckBox;
class TQuickComboBox;
class TQuickLabel;
class TQuickListBox;
class TQuickNotebook;
class TQuickPanel;
class TQuickTrackBar;
class TSPAudioDevices;

// The setup dialog of the ALSA driver: which output device and which capture devices are active,
// their buffer geometry, latency, rates, formats and polling timers, with live read-outs of the
// durations and sizes. The device lists change only on OK, under a suspended engine.
class TAForm_DirectSound : public TQuickForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1297;

    TAForm_DirectSound(TCustomSPDriver& driver, TSPAudioDevices& inputs, TSPAudioDevices& outputs,
                       QWidget* parent = nullptr);

    // Fills every control from the two lists.
    void Prepare();

    TQuickPanel* ButtonPanel;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;
    TQuickButtonX* btnHelp;
    TQuickNotebook* Notebook;

    TQuickListBox* lbOutput;
    TQuickTrackBar* tbBufCount;
    TQuickTrackBar* tbBufSize;
    TQuickTrackBar* tbLatencyBuffers;
    TQuickLabel* lblLatency;
    TQuickLabel* lblBufferDuration;
    TQuickLabel* lblBufferSize;
    TQuickLabel* lblBufferLength;
    TQuickComboBox* cbxOutputRate;
    TQuickComboBox* cbOutBits;
    TAudioEdit* aeTimerInterval;
    TAudioEdit* aeTimerResolution;
    TQuickCheckBox* cbxExclusive;

    TQuickListBox* lbInput;
    TAudioEdit* aeInBufCount;
    TAudioEdit* aeInBufSize;
    TAudioEdit* aeInLatencyBuffers;
    TQuickLabel* lblInputLatency;
    TQuickLabel* lblInBufferDuration;
    TQuickLabel* lblInBufferSize;
    TQuickLabel* lblInBufferLength;
    TQuickComboBox* cbxInputRate;
    TQuickComboBox* cbInBitrate;
    TQuickComboBox* cbChannels;
    TAudioEdit* aeInTimerInterval;
    TAudioEdit* aeInTimerResolution;

private:
    void BuildOutputPage(QWidget* page);
    void BuildInputPage(QWidget* page);
    void BuildAboutPage(QWidget* page);
    void ApplyInputLatencyLimit();
    void RefreshReadouts();
    // Change handlers; nothing happens while the controls are being filled.
    void aeBufCountChange();
    void aeInLatencyBuffersChange();
    void Button3Click();
    void Store();
    int InputChannels() const;
    int InputBits() const;

    TCustomSPDriver& fDriver;
    TSPAudioDevices& fInputs;
    TSPAudioDevices& fOutputs;
    int fLoading = 0;
};
