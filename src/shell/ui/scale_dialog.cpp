#include "shell/ui/scale_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/ini_file.h"
#include "shell/core/folders.h"
#include "shell/core/help_command.h"
#include "shell/options/wave_options.h"
#include "shell/ui/dialog_parts.h"

namespace {

struct TModeText {
    const char* section;
    const char* caption;
    int helpContext;
};
constexpr TModeText kModes[] = {
    {"QUANTIZE", "Quantize waveform data", 1290},
    {"SCALE", "Scale waveform data", 1292},
    {"ADDNOISE", "Add noise to waveform data", 1286},
};

const TModeText& ModeText(uint8_t mode) {
    return kModes[mode < 3 ? mode : 1];
}

std::string OptionsIni() {
    return gSystemDir + kOptionsIniFileName;
}

} // namespace

TAForm_Scale::TAForm_Scale(QWidget* parent) : TQuickForm(parent) {
    setObjectName("AForm_Scale");
    sbLChannel = MakeTrackBar(10000, 250, 1000, "sbLChannel");
    sbRChannel = MakeTrackBar(10000, 250, 1000, "sbRChannel");
    sbLChannel->setToolTip("Percentage strength of operation for  Left channel");
    sbRChannel->setToolTip("Percentage strength of operation for  Right channel");
    lblLChannelPct = MakeLabel("", "lblLChannelPct");
    lblRChannelPct = MakeLabel("", "lblRChannelPct");
    cbxLockLeftRight = new QCheckBox("Lock LEFT/RIGHT");
    cbxLockLeftRight->setObjectName("cbxLockLeftRight");
    rgChannels =
        new TRadioGroup("Channels", {"Both Channels", "Left Channel", "Right Channel"}, "rgChannels");
    rgChannels->SetItemIndex(0);

    auto* layout = new QHBoxLayout(this);
    auto* controls = new QGridLayout;
    layout->addLayout(controls, 1);
    controls->addWidget(new QLabel("Left Channel"), 0, 0);
    controls->addWidget(sbLChannel, 0, 1);
    controls->addWidget(lblLChannelPct, 0, 2);
    controls->addWidget(new QLabel("Right Channel"), 1, 0);
    controls->addWidget(sbRChannel, 1, 1);
    controls->addWidget(lblRChannelPct, 1, 2);
    controls->addWidget(cbxLockLeftRight, 2, 1);
    controls->addWidget(rgChannels, 3, 0, 1, 3);
    controls->setColumnMinimumWidth(1, 280);
    controls->setColumnMinimumWidth(2, 70);
    const TDialogButtons buttons = AddDialogButtons(*this, layout, {}, &HelpContext);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    btnHelp = buttons.help;
    buttons.column->addStretch();

    connect(sbLChannel, &QSlider::valueChanged, this, &TAForm_Scale::BarMoved);
    connect(sbRChannel, &QSlider::valueChanged, this, &TAForm_Scale::BarMoved);
    connect(cbxLockLeftRight, &QCheckBox::clicked, this, &TAForm_Scale::LockClicked);
    UpdateLabels();
    SetUpToolWindow(*this, "Scale waveform amplitudes", btnOk);
}

const char* TAForm_Scale::Section() const {
    return ModeText(Mode).section;
}

void TAForm_Scale::Setup() {
    setWindowTitle(ModeText(Mode).caption);
    HelpContext = ModeText(Mode).helpContext;
    if (!gSystemDir.empty()) {
        const TIniFile ini(OptionsIni());
        const QSignalBlocker left(sbLChannel);
        const QSignalBlocker right(sbRChannel);
        sbLChannel->setValue(ini.ReadInteger(Section(), "LEFTPOS", 1000));
        sbRChannel->setValue(ini.ReadInteger(Section(), "RIGHTPOS", 1000));
        cbxLockLeftRight->setChecked(ini.ReadBool(Section(), "LOCKLEFTRIGHT", false));
        rgChannels->SetItemIndex(ini.ReadInteger(Section(), "CHANNELS", 0));
    }
    const bool stereo = Channels != 1;
    sbRChannel->setEnabled(stereo);
    rgChannels->setEnabled(stereo);
    cbxLockLeftRight->setEnabled(stereo);
    UpdateLabels();
}

float TAForm_Scale::LeftFactor() const {
    return static_cast<float>(sbLChannel->value() * 0.001);
}

float TAForm_Scale::RightFactor() const {
    return static_cast<float>(sbRChannel->value() * 0.001);
}

void TAForm_Scale::BarMoved(int position) {
    if (cbxLockLeftRight->isChecked()) {
        QSlider* other = sender() == sbLChannel ? sbRChannel : sbLChannel;
        const QSignalBlocker block(other);
        other->setValue(position);
    }
    UpdateLabels();
}

void TAForm_Scale::LockClicked() {
    if (cbxLockLeftRight->isChecked()) {
        sbRChannel->setValue(sbLChannel->value());
    }
    UpdateLabels();
}

void TAForm_Scale::UpdateLabels() {
    for (const auto& [bar, label] :
         {std::pair{sbLChannel, lblLChannelPct}, std::pair{sbRChannel, lblRChannelPct}}) {
        label->setText(Mode == 1 ? QString::number(bar->value() * 0.1, 'f', 2) + " %"
                                 : QString::number(bar->value() * 0.001, 'f', 3));
    }
}

// OK, Cancel and the close box all keep what the dialog shows.
void TAForm_Scale::done(int result) {
    if (!gSystemDir.empty()) {
        TIniFile ini(OptionsIni());
        ini.WriteInteger(Section(), "LEFTPOS", sbLChannel->value());
        ini.WriteInteger(Section(), "RIGHTPOS", sbRChannel->value());
        ini.WriteBool(Section(), "LOCKLEFTRIGHT", cbxLockLeftRight->isChecked());
        ini.WriteInteger(Section(), "CHANNELS", rgChannels->ItemIndex());
    }
    TQuickForm::done(result);
}
