/*
 * Maps negative errno values from ALSA calls to short fixed texts, builds a full report around
 * such a text and hands it to an error box. The functions stack, the box taking the message and
 * the message taking the text, so a caller can also use the wording without showing anything.
 */
#include "engine/ds_errors.h"

#include "base/message_boxes.h"

#include <cerrno>

std::string DirectSoundErrorText(int error) {
    // The sign is flipped first because the case labels are positive: -EPIPE becomes EPIPE and
    // gives "Buffer lost". Zero or a positive errno matches no label and ends in the default.
    switch (-error) {
    case ENOSYS:
    case EOPNOTSUPP:
        return "Unsupported";
    case EIO:
        return "Generic";
    case ENOMEM:
        return "Out of memory";
    case EINVAL:
        return "Invalid param";
    case EBUSY:
    case EAGAIN:
        return "Allocated";
    case EBADFD:
        return "Invalid call";
    case EPERM:
    case EACCES:
        return "Priority Level Needed";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "No Driver";
    case EPIPE:
    case ESTRPIPE:
        return "Buffer lost";
    default:
        return "UnKnown";
    }
}

std::string DirectSoundErrorMessage(const std::string& operation, int error) {
    return operation + ": " + DirectSoundErrorText(error) + "\n" +
           "Please check the audio settings, for example, " +
           "make sure your hardware supports the samplerate " + "and bit sizes you selected.";
}

void ReportDirectSoundError(const std::string& operation, int error) {
    ShowError(DirectSoundErrorMessage(operation, error));
}
