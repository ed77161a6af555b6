/*
 * Asks for a folder and stores it only once it exists; cancelling, declining to create it or
 * failing to create it returns before the write.
 */
#include "shell/ui/audio_work_folder.h"

#include "base/file_helpers.h"
#include "base/folders.h"
#include "base/message_boxes.h"

#include <QApplication>
#include <QFileDialog>

void ChooseAudioWorkFolder() {
    QFileDialog dialog(QApplication::activeWindow(), "Change Audio Work Folder",
                       QString::fromStdString(gAudioWorkDir));
    dialog.setObjectName("dlgAudioWorkFolder");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    std::string folder = dialog.selectedFiles().constFirst().toStdString();
    // Added before the check, so test, prompt and stored value share one form: "/data/work"
    // becomes "/data/work/".
    if (!folder.ends_with('/'))
        folder += '/';
    if (!DirExistsEx(folder)) {
        if (!AskYesNo("The folder \"" + folder + "\" does not exist. Do you want to create it?"))
            return;
        if (!ForceDirs(folder)) {
            ReportFolderNotCreated(folder);
            return;
        }
    }
    WriteAudioPathToRegistry(folder);
}
