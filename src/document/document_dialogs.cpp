#include "document/document_dialogs.h"

#include <utility>

#include "document/wave_file_object.h"
#include "shell/core/message_boxes.h"

namespace {
DocumentDialogHandler& Handler() {
    static DocumentDialogHandler handler;
    return handler;
}
} // namespace

DocumentDialogHandler SetDocumentDialogHandler(DocumentDialogHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

bool ShowMediaSaveDialog(const TMediaSaveRequest& request, std::string& chosen) {
    return Handler().mediaSave && Handler().mediaSave(request, chosen);
}

bool ShowPasteOptionsDialog(TPasteOptions& options) {
    return Handler().pasteOptions && Handler().pasteOptions(options);
}

bool ShowConvertFormatDialog(WAVEFORMATEX& format) {
    return Handler().convertFormat && Handler().convertFormat(format);
}

TYesNoCancel AskYesNoCancel(const std::string& text) {
    return Handler().askYesNoCancel ? Handler().askYesNoCancel(text) : TYesNoCancel::Cancel;
}

bool SaveThroughEncoder(TWaveFileObject& document, bool asExport) {
    if (!Handler().saveThroughEncoder) {
        ShowInfo("Saving in this format is not available.");
        return false;
    }
    return Handler().saveThroughEncoder(document, asExport);
}

void ShowNewDocument(std::unique_ptr<TWaveFileObject> document) {
    if (Handler().showNewDocument) {
        Handler().showNewDocument(std::move(document));
    }
}
