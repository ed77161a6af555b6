/*
 * One form serves three operations, told apart by Mode, which selects a caption, a help context
 * and an ini section. The caller sets Mode and Channels, calls Setup() to load the stored values,
 * runs the dialog and then reads the factors. Bar positions are thousandths, so 1000 means a
 * factor of 1. While the lock is on, moving one bar moves the other, and each move refreshes the
 * labels.
 */
#include "shell/ui/scale_dialog.h"

#include <QSignalBlocker>

#include "base/folders.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/track_bar.h"
#include "options/wave_options.h"
#include "platform/ini_file.h"
#include "shell/ui/dialog_parts.h"

namespace {

struct TModeText {
    const char* section;
    const char* caption;
    int helpContext;
};
// The row number is the Mode value, so the order of the rows must not change.
constexpr TModeText kModes[] = {
    {"QUANTIZE", "Quantize waveform data", 1290},
    {"SCALE", "Scale waveform data", 1292},
    {"ADDNOISE", "Add noise to waveform data", 1286},
};

// Modes from 3 up use row 1, scale, so the index stays inside the table.
const TModeText& ModeText(uint8_t mode) {
    return kModes[mode < 3 ? mode : 1];
}

// Plain concatenation: no separator is added between folder and file name.
std::string OptionsIni() {
    return gSystemDir + kOptionsIniFileName;
}

} // namespace

TAForm_Scale::TAForm_Scale(QWidget* parent) : TQuickForm(parent) {
    setObjectName("AForm_Scale");
    resize(520, 196);
    // The address of HelpContext is passed, not its value, because Setup() fills it in only later.
    const TQuickDialogButtons buttons = AddQuickDialogButtons(*this, "&Ok", "&Cancel", {}, &HelpContext);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    btnHelp = buttons.help;
    AddQuickLabel(this, "Left Channel", "", QRect(10, 14, 84, 16));
    sbLChannel = AddTrackBar(this, 10000, 250, 1000, "sbLChannel", QRect(96, 10, 230, 22));
    lblLChannelPct = AddQuickLabel(this, "", "lblLChannelPct", QRect(334, 14, 72, 16));
    AddQuickLabel(this, "Right Channel", "", QRect(10, 44, 84, 16));
    sbRChannel = AddTrackBar(this, 10000, 250, 1000, "sbRChannel", QRect(96, 40, 230, 22));
    lblRChannelPct = AddQuickLabel(this, "", "lblRChannelPct", QRect(334, 44, 72, 16));
    sbLChannel->setToolTip("Percentage strength of operation for  Left channel");
    sbRChannel->setToolTip("Percentage strength of operation for  Right channel");
    cbxLockLeftRight = new TQuickCheckBox("Lock LEFT/RIGHT", this);
    cbxLockLeftRight->setObjectName("cbxLockLeftRight");
    cbxLockLeftRight->setGeometry(96, 70, 200, 17);
    rgChannels = new TQuickRadioGroup(this);
    rgChannels->setObjectName("rgChannels");
    rgChannels->setTitle("Channels");
    rgChannels->SetItems({"Both Channels", "Left Channel", "Right Channel"});
    rgChannels->SetItemIndex(0);
    rgChannels->setGeometry(8, 94, 398, 94);

    connect(sbLChannel, &QSlider::valueChanged, this, &TAForm_Scale::BarMoved);
    connect(sbRChannel, &QSlider::valueChanged, this, &TAForm_Scale::BarMoved);
    // clicked() comes from the user's action and not from setChecked(), so restoring the lock in
    // Setup() does not run LockClicked().
    connect(cbxLockLeftRight, &QCheckBox::clicked, this, &TAForm_Scale::LockClicked);
    UpdateLabels();
    SetUpQuickToolWindow(*this, "Scale waveform amplitudes", size(), btnOk, btnCancel);
}

const char* TAForm_Scale::Section() const {
    return ModeText(Mode).section;
}

void TAForm_Scale::Setup() {
    setWindowTitle(ModeText(Mode).caption);
    HelpContext = ModeText(Mode).helpContext;
    // Without a system folder there is no ini to read, and the controls keep the values they have.
    if (!gSystemDir.empty()) {
        const TIniFile ini(OptionsIni());
        // Keeps the loading of one bar from running BarMoved(), which with the lock on would copy
        // that position over the other bar. The labels therefore need the UpdateLabels() call at
        // the end.
        const QSignalBlocker left(sbLChannel);
        const QSignalBlocker right(sbRChannel);
        sbLChannel->setValue(ini.ReadInteger(Section(), "LEFTPOS", 1000));
        sbRChannel->setValue(ini.ReadInteger(Section(), "RIGHTPOS", 1000));
        cbxLockLeftRight->setChecked(ini.ReadBool(Section(), "LOCKLEFTRIGHT", false));
        rgChannels->SetItemIndex(ini.ReadInteger(Section(), "CHANNELS", 0));
    }
    // Only a count of exactly 1 is mono. The disabled controls still hold their loaded values, and
    // done() saves them.
    const bool stereo = Channels != 1;
    sbRChannel->setEnabled(stereo);
    rgChannels->setEnabled(stereo);
    cbxLockLeftRight->setEnabled(stereo);
    UpdateLabels();
}

float TAForm_Scale::LeftFactor() const {
    // Position 1500 gives 1.5.
    return static_cast<float>(sbLChannel->value() * 0.001);
}

float TAForm_Scale::RightFactor() const {
    return static_cast<float>(sbRChannel->value() * 0.001);
}

void TAForm_Scale::BarMoved(int position) {
    if (cbxLockLeftRight->isChecked()) {
        // sender() is known only while a signal runs this slot, so BarMoved() must not be called
        // directly.
        TQuickTrackBar* other = sender() == sbLChannel ? sbRChannel : sbLChannel;
        // Without the blocker, the other bar's change would call this slot again.
        const QSignalBlocker block(other);
        other->setValue(position);
    }
    UpdateLabels();
}

void TAForm_Scale::LockClicked() {
    if (cbxLockLeftRight->isChecked()) {
        // The left bar wins when the lock is switched on. If the right bar changes, BarMoved()
        // runs and finds the left bar already at that position.
        sbRChannel->setValue(sbLChannel->value());
    }
    UpdateLabels();
}

void TAForm_Scale::UpdateLabels() {
    for (const auto& [bar, label] :
         {std::pair{sbLChannel, lblLChannelPct}, std::pair{sbRChannel, lblRChannelPct}}) {
        // Scale shows percent and the other modes the plain factor: position 1234 reads "123.40 %"
        // or "1.234".
        label->setText(Mode == 1 ? QString::number(bar->value() * 0.1, 'f', 2) + " %"
                                 : QString::number(bar->value() * 0.001, 'f', 3));
    }
}

// OK, Cancel and the close box all keep what the dialog shows.
void TAForm_Scale::done(int result) {
    // QDialog sends accept() and reject() through done(), so this one override covers both.
    // Section() follows Mode, so changing Mode after Setup() would store the values under another
    // operation.
    if (!gSystemDir.empty()) {
        TIniFile ini(OptionsIni());
        ini.WriteInteger(Section(), "LEFTPOS", sbLChannel->value());
        ini.WriteInteger(Section(), "RIGHTPOS", sbRChannel->value());
        ini.WriteBool(Section(), "LOCKLEFTRIGHT", cbxLockLeftRight->isChecked());
        ini.WriteInteger(Section(), "CHANNELS", rgChannels->ItemIndex());
    }
    TQuickForm::done(result);
}
