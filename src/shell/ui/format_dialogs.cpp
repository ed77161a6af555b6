#include "shell/ui/format_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "shell/core/help_command.h"
#include "shell/ui/dialog_parts.h"

namespace {

QComboBox* MakeList(const QStringList& items, const char* name) {
    auto* list = new QComboBox;
    list->setObjectName(name);
    list->addItems(items);
    return list;
}

} // namespace

TFormatPicker::TFormatPicker(WAVEFORMATEX& format, const char* floatCaption, QWidget* parent)
    : TQuickForm(parent), format_(format) {
    std::vector<std::string> rates;
    FillSampleRates(rates);
    QStringList rateItems;
    for (const auto& rate : rates) {
        rateItems << QString::fromStdString(rate);
    }
    cbSamplerate = MakeList(rateItems, "cbSamplerate");
    cbSamplerate->setMaxVisibleItems(17);
    cbBitsize = MakeList({"8", "16", "24", "32"}, "cbBitsize");
    cbChannels = MakeList({"Mono", "Stereo"}, "cbChannels");
    cbxFloat = new QCheckBox(floatCaption);
    cbxFloat->setObjectName("cbxFloat");

    auto* layout = new QHBoxLayout(this);
    grid_ = new QGridLayout;
    layout->addLayout(grid_, 1);
    grid_->addWidget(new QLabel("Samplerate"), 1, 1);
    grid_->addWidget(cbSamplerate, 1, 2);
    grid_->addWidget(new QLabel("Bitsize"), 2, 1);
    grid_->addWidget(cbBitsize, 2, 2);
    grid_->addWidget(new QLabel("Channels"), 3, 1);
    grid_->addWidget(cbChannels, 3, 2);
    grid_->addWidget(cbxFloat, 4, 1, 1, 2);
    grid_->setColumnMinimumWidth(2, 140);
    grid_->setRowStretch(5, 1);
    const TDialogButtons buttons = AddDialogButtons(
        *this, layout, [this] { OkClick(); }, &HelpContext);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    btnHelp = buttons.help;
    buttons.column->addStretch();
    for (QComboBox* list : {cbSamplerate, cbBitsize, cbChannels}) {
        connect(list, &QComboBox::currentIndexChanged, this, &TFormatPicker::UpdateStates);
    }
    connect(cbxFloat, &QCheckBox::toggled, this, &TFormatPicker::UpdateStates);
    Fill();
}

void TFormatPicker::Finish(const QString& caption) {
    SetUpToolWindow(*this, caption, btnOk);
}

void TFormatPicker::Fill() {
    const int rate = cbSamplerate->findText(QString::number(format_.nSamplesPerSec));
    cbSamplerate->setCurrentIndex(rate >= 0 ? rate : cbSamplerate->findText("44100"));
    cbChannels->setCurrentIndex(format_.nChannels == 1 || format_.nChannels == 2 ? format_.nChannels - 1
                                                                                 : -1);
    cbBitsize->setCurrentIndex(cbBitsize->findText(QString::number(format_.wBitsPerSample)));
    cbxFloat->setChecked(format_.wFormatTag == WAVE_FORMAT_IEEE_FLOAT);
    UpdateStates();
}

void TFormatPicker::UpdateStates() {
    cbxFloat->setEnabled(cbBitsize->currentText() == "32");
    btnOk->setEnabled(cbBitsize->currentIndex() >= 0 && cbChannels->currentIndex() >= 0 &&
                      cbSamplerate->currentIndex() >= 0);
}

void TFormatPicker::OkClick() {
    const int tag = cbxFloat->isEnabled() && cbxFloat->isChecked() ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
    const int channels = cbChannels->currentIndex() + 1;
    const int bits = cbBitsize->currentText().toInt();
    const int rate = cbSamplerate->currentText().toInt();
    format_ = WAVEFORMATEX{};
    format_.wFormatTag = static_cast<uint16_t>(tag);
    format_.nChannels = static_cast<uint16_t>(channels);
    format_.nSamplesPerSec = static_cast<uint32_t>(rate);
    format_.wBitsPerSample = static_cast<uint16_t>(bits);
    format_.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
    format_.nAvgBytesPerSec = static_cast<uint32_t>(rate) * format_.nBlockAlign;
    format_.cbSize = 0;
    accept();
}

TAForm_GetFormatEx::TAForm_GetFormatEx(WAVEFORMATEX& format, QWidget* parent)
    : TFormatPicker(format, "Floating point (fractional samples)", parent) {
    setObjectName("AForm_GetFormatEx");
    Finish("Format");
}

TAForm_ConvertFormat::TAForm_ConvertFormat(WAVEFORMATEX& format, QWidget* parent)
    : TFormatPicker(format, "Floating Point", parent) {
    setObjectName("AForm_ConvertFormat");
    HelpContext = 1285;
    lblFromFormat = MakeLabel(QString("%1 khz , %2 channels , at %3 bps")
                                  .arg(format.nSamplesPerSec)
                                  .arg(format.nChannels)
                                  .arg(format.wBitsPerSample),
                              "lblFromFormat");
    grid_->addWidget(new QLabel("From :"), 0, 0);
    grid_->addWidget(lblFromFormat, 0, 1, 1, 2);
    grid_->addWidget(new QLabel("To :"), 1, 0);
    Finish("Convert Sample Type");
}

bool ExecGetFormatDialog(WAVEFORMATEX& format, int helpContext) {
    TAForm_GetFormatEx dialog(format);
    dialog.HelpContext = helpContext;
    return dialog.exec() == QDialog::Accepted;
}

bool ExecConvertFormatDialog(WAVEFORMATEX& format) {
    TAForm_ConvertFormat dialog(format);
    return dialog.exec() == QDialog::Accepted;
}
