/*
 * Builds the dialog for an effect's amplitude and fade options and keeps its state in the settings
 * ini. The constructor creates the controls, connects them to Refresh and then loads the stored
 * values. Presets and user edits change controls only; OkClick writes them back. Refresh derives
 * the visible fade rows and their texts from the controls, so it has to run after a change to
 * them.
 */
#include "shell/ui/audio_file_fx_dialog.h"

#include "base/ini_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/track_bar.h"
#include "shell/ui/dialog_parts.h"

namespace {
constexpr char kFxDialogSection[] = "AUDIOFXDLG";
} // namespace

TModalDialog_AudioFileFX::TModalDialog_AudioFileFX(QWidget* parent) : TQuickForm(parent) {
    setObjectName("ModalDialog_AudioFileFX");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Sized before the button column is added, because the column takes its height from the form;
    // size() below then fixes the same size.
    resize(496, 236);
    // HelpContext goes in by address, so a value assigned after construction is the one the help
    // button uses.
    const TQuickDialogButtons buttons = AddQuickDialogButtons(
        *this, "&Ok", "&Cancel", [this] { OkClick(); }, &HelpContext, 124);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    btnHelp = buttons.help;
    // With a help button NextY is 104 (8 + 3 * 32), so the fade presets sit at 116, 148 and 180.
    btnSmoothFade =
        AddQuickButton(buttons.panel, "Smooth Fade In/Out", "btnSmoothFade", 8, buttons.NextY + 12, 124);
    btnShortFade =
        AddQuickButton(buttons.panel, "Short Fade In/Out", "btnShortFade", 8, buttons.NextY + 44, 124);
    btnNoFade = AddQuickButton(buttons.panel, "No Fade", "btnNoFade", 8, buttons.NextY + 76, 124);
    cbxMatchAmplitude = new TQuickCheckBox("Match amplitude of existing audio", this);
    cbxMatchAmplitude->setObjectName("cbxMatchAmplitude");
    cbxMatchAmplitude->setGeometry(12, 12, 330, 17);
    cbxFade = new TQuickCheckBox("Fade effect in and out", this);
    cbxFade->setObjectName("cbxFade");
    cbxFade->setGeometry(12, 36, 330, 17);
    lblFadeInCaption = AddQuickLabel(this, "Fade in by", "lblFadeInCaption", QRect(12, 70, 80, 16));
    tbFadeIn = AddTrackBar(this, 100, 10, 0, "tbFadeIn", QRect(96, 66, 220, 22));
    lblFadeIn = AddQuickLabel(this, "", "lblFadeIn", QRect(324, 70, 48, 16));
    lblFadeOutCaption = AddQuickLabel(this, "Fade out by", "lblFadeOutCaption", QRect(12, 102, 80, 16));
    tbFadeOut = AddTrackBar(this, 100, 10, 0, "tbFadeOut", QRect(96, 98, 220, 22));
    lblFadeOut = AddQuickLabel(this, "", "lblFadeOut", QRect(324, 102, 48, 16));

    btnSmoothFade->OnClick = [this](QWidget*) { Preset(true, 40); };
    btnShortFade->OnClick = [this](QWidget*) { Preset(true, 4); };
    btnNoFade->OnClick = [this](QWidget*) { Preset(false, 0); };
    // clicked comes from the user and not from setChecked, so LoadSettings and Preset call Refresh
    // themselves.
    connect(cbxFade, &QCheckBox::clicked, this, &TModalDialog_AudioFileFX::Refresh);
    connect(tbFadeIn, &QSlider::valueChanged, this, &TModalDialog_AudioFileFX::Refresh);
    connect(tbFadeOut, &QSlider::valueChanged, this, &TModalDialog_AudioFileFX::Refresh);
    LoadSettings();
    SetUpQuickToolWindow(*this, "Audio File FX", size(), btnOk, btnCancel);
}

void TModalDialog_AudioFileFX::LoadSettings() {
    cbxMatchAmplitude->setChecked(IniReadBool(kFxDialogSection, "MATCHAMP", false));
    cbxFade->setChecked(IniReadBool(kFxDialogSection, "FADE", false));
    // The slider clamps a stored value to its range of 0 to 100.
    tbFadeIn->setValue(IniReadInteger(kFxDialogSection, "FADEIN", 0));
    tbFadeOut->setValue(IniReadInteger(kFxDialogSection, "FADEOUT", 0));
    Refresh();
}

void TModalDialog_AudioFileFX::Refresh() {
    const bool fade = cbxFade->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblFadeInCaption, lblFadeOutCaption, lblFadeIn,
                                                      lblFadeOut, tbFadeIn, tbFadeOut}) {
        w->setVisible(fade);
    }
    if (fade) {
        // Positions are hundredths: 40 shows as 0.40.
        lblFadeIn->setText(QString::number(tbFadeIn->value() / 100.0, 'f', 2));
        lblFadeOut->setText(QString::number(tbFadeOut->value() / 100.0, 'f', 2));
    }
}

// Every preset leaves the amplitude matched.
void TModalDialog_AudioFileFX::Preset(bool fade, int position) {
    cbxMatchAmplitude->setChecked(true);
    cbxFade->setChecked(fade);
    tbFadeIn->setValue(position);
    tbFadeOut->setValue(position);
    Refresh();
}

// Positions are stored even when the fade is off, so they are back when it is next switched on.
void TModalDialog_AudioFileFX::OkClick() {
    IniWriteBool(kFxDialogSection, "MATCHAMP", cbxMatchAmplitude->isChecked());
    IniWriteBool(kFxDialogSection, "FADE", cbxFade->isChecked());
    IniWriteInteger(kFxDialogSection, "FADEIN", tbFadeIn->value());
    IniWriteInteger(kFxDialogSection, "FADEOUT", tbFadeOut->value());
}
