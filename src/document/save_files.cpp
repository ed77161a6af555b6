/*
 * Turns a failed save into one message, choosing between the error's own text, a known cause and a
 * general hint about the disk.
 */
#include "document/save_files.h"

#include "base/file_messages.h"
#include "base/message_boxes.h"
#include "base/stream_errors.h"

void ReportSaveError(const std::string& name, const std::exception* error) {
    // Casting a null error gives null, so a call without one falls through to the disk message.
    const auto* refused = dynamic_cast<const EFileNotChanged*>(error);
    const auto* stream = dynamic_cast<const EStreamError*>(error);
    // A stream error with code 0 names no cause, so its own text is shown.
    if (error != nullptr && refused == nullptr && (stream == nullptr || stream->Code == 0)) {
        ShowFileError(*error);
        return;
    }
    const std::string cause = refused != nullptr  ? refused->Cause
                              : stream != nullptr ? WriteFailureCause(stream->Code)
                                                  : std::string();
    if (cause.empty()) {
        ShowError("Error saving file \"" + name + "\". The file was not changed; the disk may be full.");
        return;
    }
    ShowError("Error saving file \"" + name + "\": " + cause + ". The file was not changed.");
}
