/*
 * Edits a WAVEFORMATEX in place through a form shared by two dialogs. The base constructor creates
 * the controls and Fill selects the record's values; each change then runs UpdateStates, and
 * OkClick builds the record anew from the selections. The picker keeps a reference, so the record
 * must outlive the dialog. A subclass adds its own rows above the lists and calls Finish last.
 */
#include "shell/ui/format_dialogs.h"

#include <vector>

#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "shell/ui/dialog_parts.h"

namespace {

TQuickComboBox* AddList(QWidget* parent, const QString& caption, const QStringList& items, const char* name,
                        int y) {
    AddQuickLabel(parent, caption, "", QRect(12, y + 3, 80, 16));
    auto* list = new TQuickComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setGeometry(96, y, 150, 22);
    return list;
}

} // namespace

TFormatPicker::TFormatPicker(WAVEFORMATEX& format, const char* floatCaption, int top, QWidget* parent)
    : TQuickForm(parent), format_(format) {
    // The lists and buttons take 130 pixels below top, so a top of 60 makes the form 190 high.
    resize(380, top + 130);
    // HelpContext is passed by address because its value is assigned only after this constructor
    // has run.
    const TQuickDialogButtons buttons = AddQuickDialogButtons(
        *this, "&Ok", "&Cancel", [this] { OkClick(); }, &HelpContext);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    btnHelp = buttons.help;
    std::vector<std::string> rates;
    // The item texts serve as the data: Fill looks up the rate as plain digits and OkClick
    // converts the text back to a number.
    FillSampleRates(rates);
    QStringList rateItems;
    for (const auto& rate : rates) {
        rateItems << QString::fromStdString(rate);
    }
    cbSamplerate = AddList(this, "Samplerate", rateItems, "cbSamplerate", top);
    cbSamplerate->setMaxVisibleItems(17);
    cbBitsize = AddList(this, "Bitsize", {"8", "16", "24", "32"}, "cbBitsize", top + 30);
    cbChannels = AddList(this, "Channels", {"Mono", "Stereo"}, "cbChannels", top + 60);
    cbxFloat = new TQuickCheckBox(floatCaption, this);
    cbxFloat->setObjectName("cbxFloat");
    cbxFloat->setGeometry(12, top + 94, 250, 17);
    for (TQuickComboBox* list : {cbSamplerate, cbBitsize, cbChannels}) {
        connect(list, &QComboBox::currentIndexChanged, this, &TFormatPicker::UpdateStates);
    }
    connect(cbxFloat, &QCheckBox::toggled, this, &TFormatPicker::UpdateStates);
    Fill();
}

// Kept apart from the constructor so that a subclass can add its controls and set its names first.
void TFormatPicker::Finish(const QString& caption) {
    SetUpQuickToolWindow(*this, caption, size(), btnOk, btnCancel);
}

void TFormatPicker::Fill() {
    // A rate missing from the list falls back to 44100, while an unknown channel count or bit size
    // selects nothing and so keeps OK disabled.
    const int rate = cbSamplerate->findText(QString::number(format_.nSamplesPerSec));
    cbSamplerate->setCurrentIndex(rate >= 0 ? rate : cbSamplerate->findText("44100"));
    // The index is the channel count less one: 1 selects Mono, 2 selects Stereo, and 6 gives -1.
    cbChannels->setCurrentIndex(format_.nChannels == 1 || format_.nChannels == 2 ? format_.nChannels - 1
                                                                                 : -1);
    cbBitsize->setCurrentIndex(cbBitsize->findText(QString::number(format_.wBitsPerSample)));
    cbxFloat->setChecked(format_.wFormatTag == WAVE_FORMAT_IEEE_FLOAT);
    // The setters signal only real changes, so a record that matches the initial selection might
    // not have triggered this.
    UpdateStates();
}

void TFormatPicker::UpdateStates() {
    cbxFloat->setEnabled(cbBitsize->currentText() == "32");
    btnOk->setEnabled(cbBitsize->currentIndex() >= 0 && cbChannels->currentIndex() >= 0 &&
                      cbSamplerate->currentIndex() >= 0);
}

void TFormatPicker::OkClick() {
    // The box keeps its check mark while disabled, so both states are tested: choosing 32,
    // checking it and then going back to 16 must give PCM.
    const int tag = cbxFloat->isEnabled() && cbxFloat->isChecked() ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
    const int channels = cbChannels->currentIndex() + 1;
    const int bits = cbBitsize->currentText().toInt();
    const int rate = cbSamplerate->currentText().toInt();
    // Clears the whole record, so nothing of the former format survives in a field.
    format_ = WAVEFORMATEX{};
    format_.wFormatTag = static_cast<uint16_t>(tag);
    format_.nChannels = static_cast<uint16_t>(channels);
    format_.nSamplesPerSec = static_cast<uint32_t>(rate);
    format_.wBitsPerSample = static_cast<uint16_t>(bits);
    // Bytes of one sample frame, needed by the next line: stereo at 16 bits gives 2 * 16 / 8 = 4,
    // and at 44100 that makes 176400 bytes per second.
    format_.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
    format_.nAvgBytesPerSec = static_cast<uint32_t>(rate) * format_.nBlockAlign;
    format_.cbSize = 0;
}

TAForm_GetFormatEx::TAForm_GetFormatEx(WAVEFORMATEX& format, QWidget* parent)
    : TFormatPicker(format, "Floating point (fractional samples)", 10, parent) {
    setObjectName("AForm_GetFormatEx");
    Finish("Format");
}

// The top of 60 leaves room for the From and To rows at 12 and 38.
TAForm_ConvertFormat::TAForm_ConvertFormat(WAVEFORMATEX& format, QWidget* parent)
    : TFormatPicker(format, "Floating Point", 60, parent) {
    setObjectName("AForm_ConvertFormat");
    HelpContext = 1285;
    AddQuickLabel(this, "From :", "", QRect(12, 12, 50, 16));
    // The text is composed once from the record, so it keeps showing the source format while the
    // user picks another.
    lblFromFormat = AddQuickLabel(this,
                                  QString("%1 khz , %2 channels , at %3 bps")
                                      .arg(format.nSamplesPerSec)
                                      .arg(format.nChannels)
                                      .arg(format.wBitsPerSample),
                                  "lblFromFormat", QRect(64, 12, 200, 16));
    AddQuickLabel(this, "To :", "", QRect(12, 38, 50, 16));
    Finish("Convert Sample Type");
}

// Cancelling leaves the record as it was, since only OkClick writes to it.
bool ExecGetFormatDialog(WAVEFORMATEX& format, int helpContext) {
    TAForm_GetFormatEx dialog(format);
    dialog.HelpContext = helpContext;
    return dialog.exec() == QDialog::Accepted;
}

bool ExecConvertFormatDialog(WAVEFORMATEX& format) {
    TAForm_ConvertFormat dialog(format);
    return dialog.exec() == QDialog::Accepted;
}
