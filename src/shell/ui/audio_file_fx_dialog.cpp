#include "shell/ui/audio_file_fx_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "shell/core/help_command.h"
#include "shell/core/ini_helpers.h"
#include "shell/ui/dialog_parts.h"

namespace {
constexpr char kSection[] = "AUDIOFXDLG";
} // namespace

TModalDialog_AudioFileFX::TModalDialog_AudioFileFX(QWidget* parent) : TQuickForm(parent) {
    setObjectName("ModalDialog_AudioFileFX");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    cbxMatchAmplitude = new QCheckBox("Match amplitude of existing audio");
    cbxMatchAmplitude->setObjectName("cbxMatchAmplitude");
    cbxFade = new QCheckBox("Fade effect in and out");
    cbxFade->setObjectName("cbxFade");
    tbFadeIn = MakeTrackBar(100, 10, 0, "tbFadeIn");
    tbFadeOut = MakeTrackBar(100, 10, 0, "tbFadeOut");
    lblFadeInCaption = MakeLabel("Fade in by", "lblFadeInCaption");
    lblFadeOutCaption = MakeLabel("Fade out by", "lblFadeOutCaption");
    lblFadeIn = MakeLabel("", "lblFadeIn");
    lblFadeOut = MakeLabel("", "lblFadeOut");

    auto* layout = new QHBoxLayout(this);
    auto* controls = new QGridLayout;
    layout->addLayout(controls, 1);
    controls->addWidget(cbxMatchAmplitude, 0, 0, 1, 3);
    controls->addWidget(cbxFade, 1, 0, 1, 3);
    controls->addWidget(lblFadeInCaption, 2, 0);
    controls->addWidget(tbFadeIn, 2, 1);
    controls->addWidget(lblFadeIn, 2, 2);
    controls->addWidget(lblFadeOutCaption, 3, 0);
    controls->addWidget(tbFadeOut, 3, 1);
    controls->addWidget(lblFadeOut, 3, 2);
    controls->setColumnMinimumWidth(1, 220);
    controls->setColumnMinimumWidth(2, 40);
    controls->setRowStretch(4, 1);
    const TDialogButtons row = AddDialogButtons(
        *this, layout, [this] { OkClick(); }, &HelpContext);
    btnOk = row.ok;
    btnCancel = row.cancel;
    btnHelp = row.help;
    QBoxLayout* buttons = row.column;
    buttons->addSpacing(12);
    btnSmoothFade = AddButton(buttons, "Smooth Fade In/Out", "btnSmoothFade");
    btnShortFade = AddButton(buttons, "Short Fade In/Out", "btnShortFade");
    btnNoFade = AddButton(buttons, "No Fade", "btnNoFade");
    buttons->addStretch();

    connect(btnSmoothFade, &QPushButton::clicked, this, [this] { Preset(true, 40); });
    connect(btnShortFade, &QPushButton::clicked, this, [this] { Preset(true, 4); });
    connect(btnNoFade, &QPushButton::clicked, this, [this] { Preset(false, 0); });
    connect(cbxFade, &QCheckBox::clicked, this, &TModalDialog_AudioFileFX::Refresh);
    connect(tbFadeIn, &QSlider::valueChanged, this, &TModalDialog_AudioFileFX::Refresh);
    connect(tbFadeOut, &QSlider::valueChanged, this, &TModalDialog_AudioFileFX::Refresh);
    LoadSettings();
    SetUpToolWindow(*this, "Audio File FX", btnOk);
}

void TModalDialog_AudioFileFX::LoadSettings() {
    cbxMatchAmplitude->setChecked(IniReadBool(kSection, "MATCHAMP", false));
    cbxFade->setChecked(IniReadBool(kSection, "FADE", false));
    tbFadeIn->setValue(IniReadInteger(kSection, "FADEIN", 0));
    tbFadeOut->setValue(IniReadInteger(kSection, "FADEOUT", 0));
    Refresh();
}

void TModalDialog_AudioFileFX::Refresh() {
    const bool fade = cbxFade->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblFadeInCaption, lblFadeOutCaption, lblFadeIn,
                                                      lblFadeOut, tbFadeIn, tbFadeOut}) {
        w->setVisible(fade);
    }
    if (fade) {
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

void TModalDialog_AudioFileFX::OkClick() {
    IniWriteBool(kSection, "MATCHAMP", cbxMatchAmplitude->isChecked());
    IniWriteBool(kSection, "FADE", cbxFade->isChecked());
    IniWriteInteger(kSection, "FADEIN", tbFadeIn->value());
    IniWriteInteger(kSection, "FADEOUT", tbFadeOut->value());
    accept();
}
