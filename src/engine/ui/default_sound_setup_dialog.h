#pragma once

#include "controls/ui/quick_form.h"
#include "engine/ui/setup_dialog_parts.h"

class TCustomSPDriver;
class TQuickButtonX;
class TQuickComboBox;
class TQuickLabel;
class TQuickTrackBar;
class TSPAudioDevices;

// The setup dialog of the default-device driver: rate, latency and buffer geometry of the default
// output and capture device, with live read-outs. The lists change only on OK, under a suspended
// engine.
class TAForm_DefaultSoundSetup : public TQuickForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 4039;

    TAForm_DefaultSoundSetup(TCustomSPDriver& driver, TSPAudioDevices& inputs, TSPAudioDevices& outputs,
                             QWidget* parent = nullptr);

    // Fills every control from the two lists.
    void Prepare();

    TQuickComboBox* cmbxOutputRate;
    TQuickTrackBar* tbLatencyBuffers;
    TQuickTrackBar* tbBufCount;
    TQuickLabel* lblOutBufCount;
    TQuickComboBox* cmBufSize;
    TQuickLabel* lblLatency;
    TQuickLabel* lblBufferDuration;
    TQuickLabel* lblBufferSize;
    TQuickLabel* lblBufferLength;

    TQuickComboBox* cmbxInputRate;
    TQuickTrackBar* tbInLatencyBuffers;
    TQuickTrackBar* tbInBufCount;
    TQuickLabel* lblInBufCount;
    TQuickComboBox* cmInBufSize;
    TQuickLabel* lblInLatency;
    TQuickLabel* lblInBufferDuration;
    TQuickLabel* lblInBufferSize;
    TQuickLabel* lblInBufferLength;

    TQuickButtonX* OKBtn;
    TQuickButtonX* CancelBtn;
    TQuickButtonX* HelpBtn;
    TQuickButtonX* btnDefaults;

private:
    // The controls of one direction's group.
    struct TGroup {
        TQuickComboBox* Rate;
        TQuickTrackBar* Latency;
        TQuickTrackBar* Count;
        TQuickLabel* CountLabel;
        TQuickComboBox* Size;
        TReadoutLabels Readouts;
    };
    TGroup BuildGroup(const QString& title, const char* name, int x, bool input);
    void LoadGroup(const TGroup& group, const TSPAudioDevices& devices);
    void StoreGroup(const TGroup& group, TSPAudioDevices& devices, bool input);
    // Any change: count labels, both latency limits, read-outs; nothing while loading.
    void Changed();
    void RefreshReadouts();
    void OKBtnClick();

    TCustomSPDriver& fDriver;
    TSPAudioDevices& fInputs;
    TSPAudioDevices& fOutputs;
    TGroup fOutput{};
    TGroup fInput{};
    int fLoading = 0;
};
