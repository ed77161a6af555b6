#include "base/file_messages.h"

#include "base/message_boxes.h"
#include "base/stream_errors.h"

void ShowFileErrorCauses(const std::exception& error) {
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& cause) {
        ShowFileError(cause);
    }
}

void ShowFileError(const std::exception& error) {
    ShowFileErrorCauses(error);
    if (dynamic_cast<const EUnreadableFile*>(&error))
        ShowInfo(error.what());
    else
        ShowError(error.what());
}

bool TellFileErrors(const std::function<bool()>& work) {
    try {
        return work();
    } catch (const std::exception& e) {
        ShowFileError(e);
        return false;
    }
}

void TellCommandFailure() {
    try {
        throw;
    } catch (const std::exception& error) {
        ShowFileError(error);
    } catch (...) {
        ShowError("An unknown error stopped the command.");
    }
}

void RunCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (...) {
        TellCommandFailure();
    }
}
