#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audiofile/wave_format.h"

class TWaveFileObject;

// What the media save dialog is asked to show.
struct TMediaSaveRequest {
    std::string Title;
    std::string FileName;
    std::string DefaultExt;
    std::string Filter; // "Wave Files(*.wav)|*.wav"
    std::string InitialDir;
    bool OverwritePrompt = true;
};

// Choices of the paste options dialog.
struct TPasteOptions {
    int Mode = 0; // 0 insert, 1 replace, 2 mix
    bool Normalize = false;
};

enum class TYesNoCancel { Yes, No, Cancel };

// The dialogs a document opens. Documents are headless: the window layer installs the real
// dialogs, tests install scripted answers. Without a handler every dialog is cancelled, a
// Yes/No/Cancel question answers Cancel, and a new document is closed again.
struct DocumentDialogHandler {
    std::function<bool(const TMediaSaveRequest& request, std::string& chosen)> mediaSave;
    std::function<bool(TPasteOptions& options)> pasteOptions;
    std::function<bool(WAVEFORMATEX& format)> convertFormat;
    std::function<TYesNoCancel(const std::string& text)> askYesNoCancel;
    std::function<void(std::unique_ptr<TWaveFileObject> document)> showNewDocument;
    // Saves (asExport false, in the file's own format) or exports a document through an encoder.
    std::function<bool(TWaveFileObject& document, bool asExport)> saveThroughEncoder;
};

// Replaces the handler; returns the one that was installed before.
DocumentDialogHandler SetDocumentDialogHandler(DocumentDialogHandler handler);

bool ShowMediaSaveDialog(const TMediaSaveRequest& request, std::string& chosen);
bool ShowPasteOptionsDialog(TPasteOptions& options);
bool ShowConvertFormatDialog(WAVEFORMATEX& format);
TYesNoCancel AskYesNoCancel(const std::string& text);
// False, after telling the user, while no encoder path is installed.
bool SaveThroughEncoder(TWaveFileObject& document, bool asExport);
// Hands a document made by a command (Copy To New) to the window layer, which shows it.
void ShowNewDocument(std::unique_ptr<TWaveFileObject> document);
