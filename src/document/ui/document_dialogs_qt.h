#pragma once

#include <QDialog>

#include "document/document_dialogs.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;

// The paste options: how the clipboard goes into the document, and whether it is normalised.
class TPasteOptionsDialog : public QDialog {
public:
    explicit TPasteOptionsDialog(QWidget* parent = nullptr);
    void SetOptions(const TPasteOptions& options);
    TPasteOptions Options() const;

private:
    QButtonGroup* modes_;
    QCheckBox* normalize_;
};

// The target format of a document conversion: channels, sample rate and sample size.
class TConvertFormatDialog : public QDialog {
public:
    explicit TConvertFormatDialog(QWidget* parent = nullptr);
    void SetFormat(const WAVEFORMATEX& format);
    WAVEFORMATEX Format() const;

private:
    QComboBox* channels_;
    QComboBox* rate_;
    QComboBox* bits_;
};

// "Wave Files(*.wav)|*.wav" in the form of a Qt file dialog filter.
QString QtFileFilter(const std::string& filter);

// Installs plain Qt dialogs for every document dialog; new documents made by a command go to
// showNewDocument (the main frame's editor windows).
void InstallDocumentDialogs(QWidget* parent,
                            std::function<void(std::unique_ptr<TWaveFileObject>)> showNewDocument);
