#include "document/ui/document_dialogs_qt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>
#include <vector>

#include "document/wave_file_object.h"

namespace {

QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Shows a modal dialog preset to value; on OK value takes the dialog's result.
template <class Dialog, class Value>
bool RunDialog(QWidget* parent, Value& value, void (Dialog::*set)(const Value&),
               Value (Dialog::*get)() const) {
    Dialog dialog(parent);
    (dialog.*set)(value);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    value = (dialog.*get)();
    return true;
}

} // namespace

TPasteOptionsDialog::TPasteOptionsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Paste...");
    auto* layout = new QVBoxLayout(this);
    modes_ = new QButtonGroup(this);
    int id = 0;
    for (const char* text : {"Insert", "Replace", "Mix"}) {
        auto* button = new QRadioButton(text, this);
        modes_->addButton(button, id++);
        layout->addWidget(button);
    }
    modes_->button(0)->setChecked(true);
    normalize_ = new QCheckBox("Normalize", this);
    layout->addWidget(normalize_);
    layout->addWidget(OkCancel(this));
}

void TPasteOptionsDialog::SetOptions(const TPasteOptions& options) {
    if (QAbstractButton* button = modes_->button(options.Mode)) {
        button->setChecked(true);
    }
    normalize_->setChecked(options.Normalize);
}

TPasteOptions TPasteOptionsDialog::Options() const {
    return {modes_->checkedId(), normalize_->isChecked()};
}

TConvertFormatDialog::TConvertFormatDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Convert Format");
    auto* layout = new QFormLayout(this);
    channels_ = new QComboBox(this);
    channels_->addItem("Mono", 1);
    channels_->addItem("Stereo", 2);
    rate_ = new QComboBox(this);
    std::vector<std::string> rates;
    FillSampleRates(rates);
    for (const auto& rate : rates) {
        rate_->addItem(QString::fromStdString(rate), std::stoi(rate));
    }
    bits_ = new QComboBox(this);
    for (int bits : {8, 16, 24, 32}) {
        bits_->addItem(QString::number(bits), bits);
    }
    layout->addRow("Channels", channels_);
    layout->addRow("Sample rate", rate_);
    layout->addRow("Bits", bits_);
    layout->addRow(OkCancel(this));
}

void TConvertFormatDialog::SetFormat(const WAVEFORMATEX& format) {
    channels_->setCurrentIndex(std::max(0, channels_->findData(static_cast<int>(format.nChannels))));
    const int rate = rate_->findData(static_cast<int>(format.nSamplesPerSec));
    if (rate < 0) {
        rate_->addItem(QString::number(format.nSamplesPerSec), static_cast<int>(format.nSamplesPerSec));
    }
    rate_->setCurrentIndex(std::max(0, rate_->findData(static_cast<int>(format.nSamplesPerSec))));
    bits_->setCurrentIndex(std::max(0, bits_->findData(static_cast<int>(format.wBitsPerSample))));
}

WAVEFORMATEX TConvertFormatDialog::Format() const {
    WAVEFORMATEX format{};
    MakeWaveFormat(channels_->currentData().toInt(), rate_->currentData().toInt(),
                   bits_->currentData().toInt(), format);
    return format;
}

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    }
    return filters.join(";;");
}

void InstallDocumentDialogs(QWidget* parent,
                            std::function<void(std::unique_ptr<TWaveFileObject>)> showNewDocument) {
    DocumentDialogHandler handler;
    handler.mediaSave = [parent](const TMediaSaveRequest& request, std::string& chosen) {
        QFileDialog dialog(parent, QString::fromStdString(request.Title),
                           QString::fromStdString(request.InitialDir), QtFileFilter(request.Filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
        dialog.selectFile(QString::fromStdString(request.FileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        chosen = dialog.selectedFiles().first().toStdString();
        return true;
    };
    handler.pasteOptions = [parent](TPasteOptions& options) {
        return RunDialog(parent, options, &TPasteOptionsDialog::SetOptions, &TPasteOptionsDialog::Options);
    };
    handler.convertFormat = [parent](WAVEFORMATEX& format) {
        return RunDialog(parent, format, &TConvertFormatDialog::SetFormat, &TConvertFormatDialog::Format);
    };
    handler.askYesNoCancel = [parent](const std::string& text) {
        const auto answer = QMessageBox::question(parent, "Confirm", QString::fromStdString(text),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return answer == QMessageBox::Yes  ? TYesNoCancel::Yes
               : answer == QMessageBox::No ? TYesNoCancel::No
                                           : TYesNoCancel::Cancel;
    };
    handler.showNewDocument = std::move(showNewDocument);
    SetDocumentDialogHandler(std::move(handler));
}
