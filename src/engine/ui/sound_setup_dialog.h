#pragma once

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickComboBox;
class TQuickLabel;
class TSPSoundEngine;

// The sound setup dialog ("Media Server"): chooses the driver (default device, ALSA or JACK),
// opens the driver's own setup and the engine options, and resets every sound setting. What it
// changes takes effect at once; the engine puts back the driver and timers when it is cancelled.
class TAForm_SoundSetup : public TQuickForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1309;

    // Without an engine the dialog only closes.
    explicit TAForm_SoundSetup(TSPSoundEngine* engine, QWidget* parent = nullptr);

    // Before showing: the engine's driver in the list, the MIDI setup hidden.
    void Prepare();

    TQuickComboBox* cbxAudioDriver;
    TQuickButtonX* btnDriverSetup;
    TQuickButtonX* btnMIDIsetup;
    TQuickLabel* Label4;
    TQuickButtonX* btnOtherOptions;
    TQuickButtonX* btnReset;
    TQuickButtonX* btnOK;
    TQuickButtonX* btnHelp;
    TQuickLabel* QuickLabel1;

private:
    void ShowDriverType();
    void rgAudioDriverClick();
    void btnDriverSetupClick();
    void btnOtherClick();
    void btnResetClick();
    void btnOkClick();
    // Whether OK may close: an output device is selected, or the user goes on without one.
    bool OutputCheckPasses();

    TSPSoundEngine* fEngine;
    bool fLoading = false;
};
