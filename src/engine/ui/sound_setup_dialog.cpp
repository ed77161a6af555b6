/*
 * Lets the user pick the audio driver and reach the setups that belong to it. The constructor
 * builds the controls, and Prepare then fills the list from the engine. An index in the driver
 * list is also the engine's driver type, so a choice is passed on without translation. After a
 * change the list is read back from the engine, and fLoading keeps that update from counting as a
 * new choice.
 */
#include "engine/ui/sound_setup_dialog.h"

#include "base/help_command.h"
#include "base/message_boxes.h"
#include "engine/sound_engine.h"
#include "engine/ui/engine_options_dialog.h"
#include "engine/ui/setup_dialog_parts.h"

#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"

TAForm_SoundSetup::TAForm_SoundSetup(TSPSoundEngine* engine, QWidget* parent)
    : TQuickForm(parent), fEngine(engine) {
    setObjectName("AForm_SoundSetup");
    setWindowTitle("Media Server");
    setFixedSize(420, 190);

    MakeSetupLabel(this, "Audio Driver :", "lblAudioDriver", {12, 14, 200, 18});
    // The order of the items is fixed by the driver types: 0 is the default device, 1 ALSA and 2
    // JACK.
    cbxAudioDriver =
        MakeSetupCombo(this, {"Default Device", "ALSA", "JACK"}, "cbxAudioDriver", {12, 34, 170, 24});
    cbxAudioDriver->setToolTip("Selects which driver is used to handle audio I/O .");
    btnDriverSetup = MakeSetupButton(this, "Driver Setup ...", "btnDriverSetup", {192, 33, 110, 25});
    btnMIDIsetup = MakeSetupButton(this, "Midi Setup ...", "btnMIDIsetup", {12, 136, 110, 25});
    Label4 = MakeSetupLabel(this, "Setup MIDI devices", "Label4", {130, 140, 160, 18});
    btnOtherOptions = MakeSetupButton(this, "Other Options ...", "btnOtherOptions", {12, 68, 170, 25});
    btnReset = MakeSetupButton(this, "Reset all sound system settings...", "btnReset", {12, 102, 290, 25});
    QuickLabel1 = MakeSetupLabel(this,
                                 "Tip : if the JACK server is missing or fails, start it on the ALSA "
                                 "backend (jackd -d alsa) or choose the ALSA driver.",
                                 "QuickLabel1", {12, 142, 396, 36});
    QuickLabel1->setWordWrap(true);
    btnOK = MakeSetupButton(this, "&Ok", "btnOK", {318, 12, 90, 25});
    btnOK->SetDefault(true);
    btnHelp = MakeSetupButton(this, "&Help", "btnHelp", {318, 44, 90, 25});

    // Connected after the combo is filled, because adding the first item selects it and would
    // otherwise report a choice nobody made.
    connect(cbxAudioDriver, &QComboBox::currentIndexChanged, this, [this] { rgAudioDriverClick(); });
    btnDriverSetup->OnClick = [this](QWidget*) { btnDriverSetupClick(); };
    btnOtherOptions->OnClick = [this](QWidget*) { btnOtherClick(); };
    btnReset->OnClick = [this](QWidget*) { btnResetClick(); };
    btnOK->OnClick = [this](QWidget*) { btnOkClick(); };
    btnHelp->OnClick = [](QWidget*) { RunHelpCommand(kHelpContext); };
}

// The hidden button and label lie partly where the tip is drawn, so showing them again needs a new
// layout.
void TAForm_SoundSetup::Prepare() {
    ShowDriverType();
    btnMIDIsetup->hide();
    Label4->hide();
}

// The type the engine runs; one not chosen yet runs the default device.
void TAForm_SoundSetup::ShowDriverType() {
    if (!fEngine)
        return;
    // setCurrentIndex emits its signal before it returns; without the flag rgAudioDriverClick
    // would take the shown type for a user's choice and could switch the driver.
    fLoading = true;
    const int type = fEngine->DriverType();
    cbxAudioDriver->setCurrentIndex(type <= 2 ? type : 0);
    fLoading = false;
}

void TAForm_SoundSetup::rgAudioDriverClick() {
    // An index of -1 means no selection; cast to uint8_t it would reach the engine as type 255.
    if (fLoading || !fEngine || cbxAudioDriver->currentIndex() < 0)
        return;
    // Choosing the driver that already runs does not set it again.
    if (cbxAudioDriver->currentIndex() != fEngine->DriverType())
        fEngine->SetDriverType(static_cast<uint8_t>(cbxAudioDriver->currentIndex()));
    // A driver family that is not there falls back to another.
    ShowDriverType();
}

// The device settings are saved only when the driver's own dialog reports true.
void TAForm_SoundSetup::btnDriverSetupClick() {
    TCustomSPDriver* driver = fEngine ? fEngine->Driver() : nullptr;
    if (driver && driver->ShowSetupDialog())
        driver->SaveDeviceSettings();
}

void TAForm_SoundSetup::btnOtherClick() {
    if (!fEngine)
        return;
    // Modal, with this dialog as its parent. Unless it ends with mrOk, nothing is saved and the
    // engine is not restarted.
    TAForm_EngineOptions options(*fEngine, this);
    if (options.exec() != mrOk)
        return;
    fEngine->SaveSettings();
    fEngine->Restart();
}

void TAForm_SoundSetup::btnResetClick() {
    if (!fEngine)
        return;
    fEngine->ResetSettings();
    // The reset may have changed the driver type, so the list is read again.
    ShowDriverType();
}

void TAForm_SoundSetup::btnOkClick() {
    if (OutputCheckPasses())
        done(mrOk);
}

// Passes at once without an engine or driver, or with an output selected. Otherwise the type
// decides: for ALSA, Yes means choosing a device now, so the dialog stays open and No lets it
// close; JACK passes without a question; for other types Yes means going on.
bool TAForm_SoundSetup::OutputCheckPasses() {
    if (!fEngine || !fEngine->Driver() || fEngine->Driver()->OutputSelected())
        return true;
    switch (fEngine->DriverType()) {
    case 1:
        if (!AskYesNo(
                "The ALSA audio driver does not seem to be active. If there is a problem, please restart "
                "and choose the relevant devices for the ALSA driver. Would you like to choose the device "
                "now?"))
            return true;
        ShowInfo("Click the DRIVER setup button and choose the right device, or just use the default device "
                 "option.");
        return false;
    case 2:
        return true;
    default:
        return AskYesNo("The audio driver is not active. You probably do not have a soundcard or on-board "
                        "sound. Continue anyway?");
    }
}
