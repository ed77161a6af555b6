/*
 * Shows the engine's timer, dither and enable settings in a fixed-size form and writes them back
 * when the user confirms. The constructor builds the controls, connects the dither slider to its
 * label and then calls Load, so the form is ready to show without a further call. Edits stay in
 * the controls until Button1Click passes them to the engine's setters; until then the engine keeps
 * its old values. Load and Button1Click mirror each other, and a change to the mapping in one
 * needs the same change in the other.
 */
#include "engine/ui/engine_options_dialog.h"

#include "engine/sound_engine.h"
#include "engine/ui/device_setup_values.h"
#include "engine/ui/setup_dialog_parts.h"

#include "controls/ui/audio_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/track_bar.h"

TAForm_EngineOptions::TAForm_EngineOptions(TSPSoundEngine& engine, QWidget* parent)
    : TQuickForm(parent), fEngine(engine) {
    setObjectName("AForm_EngineOptions");
    setWindowTitle("Media Server Options");
    setFixedSize(580, 290);

    auto* timer = MakeSetupGroup(this, "Midi Timer", "gbTimer", {8, 8, 460, 78});
    MakeSetupLabel(timer, "Interval", "lblTimerInterval", {12, 22, 80, 18});
    aeTimerInterval = MakeSetupValueEdit(timer, "aeTimerInterval", 1, 100, {100, 20, 80, 20});
    aeTimerInterval->setToolTip("This sets the accuracy at which Midi Timer events must occur .");
    MakeSetupLabel(timer, "Resolution", "lblTimerResolution", {12, 48, 80, 18});
    aeTimerResolution = MakeSetupValueEdit(timer, "aeTimerResolution", 1, 100, {100, 46, 80, 20});
    aeTimerResolution->setToolTip(
        "Period in milliseconds between Midi Timer events . Lower values provide greater accuracy , but use "
        "more CPU time . Adjust this until you are satisfied with the result .");

    auto* data = MakeSetupGroup(this, "Audio Data", "gbData", {8, 92, 460, 80});
    cbxQuantizeData = MakeSetupCheckBox(data, "Quantize", "cbxQuantizeData", {12, 20, 100, 17});
    cbxDitherData = MakeSetupCheckBox(data, "Dither", "cbxDitherData", {120, 20, 100, 17});
    MakeSetupLabel(data, "Dither Depth", "lblDitherCaption", {12, 48, 80, 18});
    tbDitherDepth = MakeSetupTrackBar(data, "tbDitherDepth", 1, 10000, {100, 48, 290, 16});
    lblDitherDepth = MakeSetupLabel(data, "", "lblDitherDepth", {400, 47, 50, 18});

    auto* enable = MakeSetupGroup(this, "Enable", "gbEnable", {8, 178, 564, 104});
    cbxAudioEnabled = MakeSetupCheckBox(enable, "Disable All Audio", "cbxAudioEnabled", {12, 20, 200, 17});
    // Hidden, and placed on the same rectangle as the Midi box below, so showing it would make the
    // two overlap. It still takes part in Load and Button1Click, which carries the engine's audio
    // setting through OK unchanged.
    cbxAudioEnabled->hide();
    cbxMidiEnabled = MakeSetupCheckBox(enable, "Disable All Midi", "cbxMidiEnabled", {12, 20, 200, 17});
    cbxOPenInputFirst =
        MakeSetupCheckBox(enable, "Open Input Devices First", "cbxOPenInputFirst", {12, 40, 200, 17});
    cbxStartInputFirst =
        MakeSetupCheckBox(enable, "Start Input First", "cbxStartInputFirst", {12, 60, 200, 17});
    cbxStartInputFirst->setEnabled(false);
    cbxShowSetupAfterCrash = MakeSetupCheckBox(
        enable, "Show sound engine setup at start-up if the program crashed during previous session.",
        "cbxShowSetupAfterCrash", {12, 80, 540, 17});

    const TSetupButtons buttons = MakeSetupButtons(
        this, {478, 12}, {"btnOk", "btnCancel", "btnHelp"}, [this] { Button1Click(); }, kHelpContext);
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnHelp = buttons.Help;

    // Connected before Load, so setting the slider from the stored depth already updates the
    // label.
    connect(tbDitherDepth, &QSlider::valueChanged, this, [this] { ShowDitherDepth(); });
    Load();
}

// The two timer fields cross over: "Interval" holds the engine's resolution and "Resolution" its
// interval, and they are stored back the same way.
void TAForm_EngineOptions::Load() {
    // Held by reference and only read here; the changes go through the engine's setters in
    // Button1Click.
    const TSPEngineSettings& settings = fEngine.Settings();
    aeTimerInterval->SetValue(settings.TimerResolution);
    aeTimerResolution->SetValue(settings.TimerInterval);
    cbxQuantizeData->setChecked(settings.QuantizeData);
    cbxDitherData->setChecked(settings.DitherData);
    tbDitherDepth->setValue(settings.DitherDepth);
    // The captions say "Disable" while the settings say "Enabled", so both boxes show the inverse:
    // an enabled engine gives an unchecked box. Button1Click inverts them again.
    cbxAudioEnabled->setChecked(!settings.AudioEnabled);
    cbxMidiEnabled->setChecked(!settings.MidiEnabled);
    cbxOPenInputFirst->setChecked(settings.OpenInputFirst);
    cbxShowSetupAfterCrash->setChecked(settings.ShowSetupAfterCrash);
    // Needed although the slider is connected: a Qt slider sends no signal when the new value
    // equals its current one, and the label, created empty, would then stay blank.
    ShowDitherDepth();
}

void TAForm_EngineOptions::ShowDitherDepth() {
    lblDitherDepth->setText(QString::fromStdString(DitherDepthText(tbDitherDepth->value())));
}

void TAForm_EngineOptions::Button1Click() {
    // Crossed exactly as in Load. If just one side were uncrossed, each OK would swap the two
    // timer values, even when the user edited nothing.
    fEngine.SetTimerResolution(aeTimerInterval->GetIntValue());
    fEngine.SetTimerInterval(aeTimerResolution->GetIntValue());
    fEngine.SetQuantizeData(cbxQuantizeData->isChecked());
    fEngine.SetDitherData(cbxDitherData->isChecked());
    fEngine.SetDitherDepth(tbDitherDepth->value());
    fEngine.SetAudioEnabled(!cbxAudioEnabled->isChecked());
    fEngine.SetMidiEnabled(!cbxMidiEnabled->isChecked());
    fEngine.SetOpenInputFirst(cbxOPenInputFirst->isChecked());
    fEngine.SetShowSetupAfterCrash(cbxShowSetupAfterCrash->isChecked());
    // Comes after the setters, so the caller sees mrOk once the engine has received the new
    // values.
    done(mrOk);
}
