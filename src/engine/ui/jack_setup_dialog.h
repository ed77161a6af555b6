#pragma once

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickComboBox;
class TQuickGroupBox;
class TQuickLabel;
class TQuickListBox;
class TSPASIODriver;

// The setup dialog of the JACK driver: which server it uses, what that server offers (its ports,
// rate, period and latency) and which pair of playback ports the program plays on. The server's
// own period and rate are set with the server's own tools, never from here.
class TAForm_ASIOSetup : public TQuickForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 4039;

    explicit TAForm_ASIOSetup(TSPASIODriver& driver, QWidget* parent = nullptr);

    // Lists the servers, selects the stored one and shows what it offers.
    void Prepare();
    // Shows what the server offers now.
    void UpdateForm();

    TQuickComboBox* ComboBoxASIOdrivers;
    TQuickGroupBox* gbDriverInfo;
    TQuickLabel* lblName;
    TQuickLabel* lblVersion;
    TQuickLabel* lblInputChannels;
    TQuickLabel* lblOutputChannels;
    TQuickLabel* lblOutputLatency;
    TQuickButtonX* ButtonSetup;
    TQuickListBox* ListBoxRates;
    TQuickListBox* ListBoxInp;
    TQuickListBox* ListBoxOutp;
    TQuickGroupBox* gbBuffers;
    TQuickListBox* lbBuffers;
    TQuickLabel* lblTip;
    TQuickButtonX* ButtonOK;
    TQuickButtonX* ButtonCancel;
    TQuickButtonX* ButtonHelp;

private:
    void ShowServer();
    void ShowNoServer();
    void ComboBoxASIOdriversChange(int index);
    void ButtonSetupClick();
    void ButtonOKClick();
    void Store();

    TSPASIODriver& fDriver;
};
