/*
 * Connects the document code to its Qt dialogs by filling one handler and moving it into place as
 * the last step. The save and question lambdas keep parent as a raw pointer, so that widget must
 * outlive the installed handler.
 */
#include "document/ui/document_dialogs_qt.h"

#include <QFileDialog>
#include <QMessageBox>

#include "audiofile/ui/export_format_dialog.h"
#include "audiofile/ui/save_audio_dialog.h"
#include "audiofile/ui/vorbis_tags_dialog.h"
#include "document/wave_file_object.h"

void InstallDocumentDialogs(QWidget* parent,
                            std::function<void(std::unique_ptr<TWaveFileObject>)> showNewDocument) {
    DocumentDialogHandler handler;
    handler.mediaSave = [parent](const TMediaSaveRequest& request, std::string& chosen) {
        QFileDialog dialog(parent, QString::fromStdString(request.Title),
                           QString::fromStdString(request.InitialDir), QtFileFilter(request.Filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
        // The Qt option is phrased in the negative: a request that wants the overwrite prompt
        // switches DontConfirmOverwrite off.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
        dialog.selectFile(QString::fromStdString(request.FileName));
        // chosen is written only after acceptance with a file selected, so a cancelled dialog
        // leaves the caller's string as it was.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        chosen = dialog.selectedFiles().first().toStdString();
        return true;
    };
    handler.askYesNoCancel = [parent](const std::string& text) {
        const auto answer = QMessageBox::question(parent, "Confirm", QString::fromStdString(text),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Whatever is neither Yes nor No becomes Cancel, the answer Qt also gives when the box is
        // closed.
        return answer == QMessageBox::Yes  ? TYesNoCancel::Yes
               : answer == QMessageBox::No ? TYesNoCancel::No
                                           : TYesNoCancel::Cancel;
    };
    handler.showNewDocument = std::move(showNewDocument);
    handler.saveAudioFile = ExecuteSaveAudioDialog;
    handler.vorbisTags = ExecuteVorbisTagsDialog;
    InstallExportFormatDialog();
    SetDocumentDialogHandler(std::move(handler));
}
