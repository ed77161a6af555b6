/*
 * Connects the documents' requests for parameters to modal dialogs. Each lambda builds its dialog
 * on the stack, runs it with exec() and reads the answer from controls that are still alive. It
 * returns true only for an accepted dialog; on any other close the caller's argument stays as it
 * was. The three handlers set near the end are plain functions that run their own dialogs.
 */
#include "shell/ui/parameter_dialogs.h"

#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/track_bar.h"
#include "document/document_dialogs.h"
#include "shell/ui/audio_file_fx_dialog.h"
#include "shell/ui/audio_work_folder.h"
#include "shell/ui/fade_dialog.h"
#include "shell/ui/format_dialogs.h"
#include "shell/ui/paste_options_dialog.h"
#include "shell/ui/scale_dialog.h"
#include "shell/ui/stop_record_dialog.h"
#include "shell/ui/wave_recording_dialog.h"

void InstallParameterDialogs() {
    // Installing an empty handler hands back the current one. Its fields are filled in here and it
    // is put back at the end, so entries set elsewhere survive. Until then the empty handler is
    // the installed one.
    DocumentDialogHandler handler = SetDocumentDialogHandler({});
    handler.fade = [](TFadeChoice& choice) {
        TAForm_Fade dialog;
        dialog.Setup();
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        choice = {dialog.LeftStart(), dialog.LeftEnd(), dialog.RightStart(), dialog.RightEnd()};
        return true;
    };
    handler.scale = [](TScaleChoice& choice) {
        TAForm_Scale dialog;
        // Mode and Channels must be set before Setup(), which uses them to pick the caption, the
        // ini section and the enabled controls.
        dialog.Mode = static_cast<uint8_t>(choice.Mode);
        dialog.Channels = choice.DocumentChannels;
        dialog.Setup();
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        choice.Left = dialog.LeftFactor();
        choice.Right = dialog.RightFactor();
        // 0 is both channels, 1 left, 2 right, in the order of the group's items.
        choice.ChannelChoice = dialog.rgChannels->ItemIndex();
        return true;
    };
    handler.effectApply = [](TEffectApplyChoice& choice) {
        TModalDialog_AudioFileFX dialog;
        dialog.LoadSettings();
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        choice = {dialog.cbxMatchAmplitude->isChecked(), dialog.cbxFade->isChecked(),
                  dialog.tbFadeIn->value(), dialog.tbFadeOut->value()};
        return true;
    };
    handler.pasteOptions = [](TPasteOptions& options) {
        TfrmPasteOptions dialog;
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        // The mode is the item index: 0 insert, 1 replace, 2 mix.
        options = {dialog.rgMode->ItemIndex(), dialog.cbxNormalize->isChecked()};
        return true;
    };
    handler.waveRecording = [] {
        TModalForm_WaveRecording dialog;
        return dialog.exec() == QDialog::Accepted;
    };
    handler.stopRecord = [](bool& normalize) {
        TfrmStopRecord dialog;
        dialog.Setup();
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        normalize = dialog.cbxNormalize->isChecked();
        return true;
    };
    handler.getFormat = ExecGetFormatDialog;
    handler.convertFormat = ExecConvertFormatDialog;
    handler.chooseAudioWorkFolder = ChooseAudioWorkFolder;
    SetDocumentDialogHandler(std::move(handler));
}
