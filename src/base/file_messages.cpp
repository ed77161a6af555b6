/*
 * Turns exceptions and errno values into what the user reads. ShowFileError and
 * ShowFileErrorCauses call each other: each round unwraps one nested exception, so the deepest
 * cause is shown before the error raised on top of it. TellFileErrors and RunCommand run a piece
 * of work and bring what it raises to the same place.
 */
#include "base/file_messages.h"

#include <cctype>
#include <cerrno>
#include <cstring>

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
        // Rethrowing the exception in flight lets the clauses below sort it by type; with none
        // being handled, this line ends in std::terminate.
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

std::string WriteFailureCause(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "there is not enough disk space";
    case EROFS:
        return "the file is read-only";
    case EACCES:
    case EPERM:
        return "its folder cannot be written";
    default: {
        std::string words = std::strerror(error);
        // The words follow a colon in the message, so "Input/output error" becomes "input/output
        // error".
        if (!words.empty())
            words[0] = char(std::tolower(static_cast<unsigned char>(words[0])));
        return words;
    }
    }
}

std::string PartlyWrittenText(const std::string& fileName, int error) {
    return "\"" + fileName + "\" could not be written completely: " + WriteFailureCause(error) +
           ". It is completed when the file is opened again.";
}
