/*
 * Passes the document code's questions for the user to a replaceable DocumentDialogHandler, a set
 * of callbacks held in a service slot. SetDocumentDialogHandler installs a set; the dialog
 * functions fetch the current one, check the callback they need and call it. Where a dialog
 * returns a bool, an empty callback gives false, the same result as a dialog that was turned down.
 */
#include "document/document_dialogs.h"

#include <utility>

#include "base/message_boxes.h"
#include "document/wave_file_object.h"
#include "platform/service_slot.h"

template <> TSeamDescription<DocumentDialogHandler> DescribeSeam() {
    return {"document dialogs",
            {
                SeamMember<&DocumentDialogHandler::mediaSave>("mediaSave"),
                SeamMember<&DocumentDialogHandler::pasteOptions>("pasteOptions"),
                SeamMember<&DocumentDialogHandler::convertFormat>("convertFormat"),
                SeamMember<&DocumentDialogHandler::fade>("fade"),
                SeamMember<&DocumentDialogHandler::scale>("scale"),
                SeamMember<&DocumentDialogHandler::effectApply>("effectApply"),
                SeamMember<&DocumentDialogHandler::getFormat>("getFormat"),
                SeamMember<&DocumentDialogHandler::waveRecording>("waveRecording"),
                SeamMember<&DocumentDialogHandler::stopRecord>("stopRecord"),
                SeamMember<&DocumentDialogHandler::chooseAudioWorkFolder>("chooseAudioWorkFolder"),
                SeamMember<&DocumentDialogHandler::askYesNoCancel>("askYesNoCancel"),
                SeamMember<&DocumentDialogHandler::showNewDocument>("showNewDocument"),
                SeamMember<&DocumentDialogHandler::saveAudioFile>("saveAudioFile"),
                SeamMember<&DocumentDialogHandler::vorbisTags>("vorbisTags"),
                // The document's own editor window answers; tests answer in place of a window.
                OptionalSeamMember<&DocumentDialogHandler::hasEditorWindow>("hasEditorWindow"),
            }};
}

namespace {
// Returns a copy, so a dialog function keeps its own set of callbacks while one of them runs, even
// if another handler is installed meanwhile.
DocumentDialogHandler Handler() {
    return ServiceSlot<DocumentDialogHandler>::Instance().Current();
}
} // namespace

DocumentDialogHandler SetDocumentDialogHandler(DocumentDialogHandler handler) {
    return ServiceSlot<DocumentDialogHandler>::Instance().Install(std::move(handler));
}

// A dialog that let a refused name through has still chosen nothing.
bool ShowMediaSaveDialog(const TMediaSaveRequest& request, std::string& chosen) {
    auto h = Handler();
    if (!h.mediaSave || !h.mediaSave(request, chosen)) {
        return false;
    }
    // RefuseName is optional; an empty text from it means the name is accepted. After a refusal
    // chosen still holds the refused name, so callers must go by the result and not by the string.
    if (const std::string why = request.RefuseName ? request.RefuseName(chosen) : ""; !why.empty()) {
        ShowError(why);
        return false;
    }
    return true;
}

// Without a callback the options stay as the caller passed them. The same holds for the other
// functions here that take a reference to fill in.
bool ShowPasteOptionsDialog(TPasteOptions& options) {
    auto h = Handler();
    return h.pasteOptions && h.pasteOptions(options);
}

bool ShowConvertFormatDialog(WAVEFORMATEX& format) {
    auto h = Handler();
    return h.convertFormat && h.convertFormat(format);
}

bool ShowFadeDialog(TFadeChoice& choice) {
    auto h = Handler();
    return h.fade && h.fade(choice);
}

bool ShowScaleDialog(TScaleChoice& choice) {
    auto h = Handler();
    return h.scale && h.scale(choice);
}

bool ShowEffectApplyDialog(TEffectApplyChoice& choice) {
    auto h = Handler();
    return h.effectApply && h.effectApply(choice);
}

bool ShowGetFormatDialog(WAVEFORMATEX& format, int helpContext) {
    auto h = Handler();
    return h.getFormat && h.getFormat(format, helpContext);
}

bool ShowWaveRecordingDialog() {
    auto h = Handler();
    return h.waveRecording && h.waveRecording();
}

bool ShowStopRecordDialog(bool& normalize) {
    auto h = Handler();
    // The callback is tested before it is called, and normalize is not given a value here, so a
    // caller that reads it after false must have set it first.
    return h.stopRecord && h.stopRecord(normalize);
}

void ChooseAudioWorkFolderDialog() {
    if (const auto h = Handler(); h.chooseAudioWorkFolder) {
        h.chooseAudioWorkFolder();
    }
}

TYesNoCancel AskYesNoCancel(const std::string& text) {
    auto h = Handler();
    // With nobody to ask, the answer is Cancel and not No, so a caller can tell it from a refusal.
    return h.askYesNoCancel ? h.askYesNoCancel(text) : TYesNoCancel::Cancel;
}

bool ShowSaveAudioFileDialog(RExportOptions& options, bool saveMode) {
    auto h = Handler();
    return h.saveAudioFile && h.saveAudioFile(options, saveMode);
}

void ShowVorbisTagsDialog(TVorbisComment& tags) {
    if (auto h = Handler(); h.vorbisTags)
        h.vorbisTags(tags);
}

bool HasEditorWindow(const TWaveFileObject& document) {
    auto h = Handler();
    // A callback that is set overrules the document's own answer; without one the document is
    // asked directly.
    return h.hasEditorWindow ? h.hasEditorWindow(document) : document.HasEditorWindow();
}

// Takes ownership of the document and moves it on to the callback. Without a callback the document
// is destroyed when this function ends, so the caller must not keep a raw pointer to it.
void ShowNewDocument(std::unique_ptr<TWaveFileObject> document) {
    if (auto h = Handler(); h.showNewDocument)
        h.showNewDocument(std::move(document));
}
