/*
 * Pastes a WAV file into a document; an insertion handles its own failures, while exceptions from
 * a replacement pass to the caller.
 */
#include "document/insert_wave_file.h"

#include <exception>

#include "base/file_messages.h"
#include "document/wave_file_object.h"

bool InsertWaveFile(TWaveFileObject& document, int64_t frame, const std::string& fileName, int64_t* frames) {
    const int64_t before = document.LengthInFrames();
    const uint64_t changes = document.AudioChanges;
    TFrameRange pasted;
    try {
        if (document.PasteFile(fileName, {frame, pmInsert}, &pasted)) {
            if (frames != nullptr) {
                *frames = pasted.End - pasted.Start;
            }
            return true;
        }
    } catch (const std::exception& error) {
        ShowFileError(error);
    }
    // The growth measures the room a failed paste made: 1000 frames before and 1500 now means 500
    // to delete. The change count is restored only once they are gone.
    const int64_t grown = document.LengthInFrames() - before;
    if (grown > 0 && document.DeleteRange(frame, frame + grown, false)) {
        document.AudioChanges = changes;
    }
    return false;
}

bool ReplaceWithWaveFile(TWaveFileObject& document, int64_t frame, const std::string& fileName) {
    return document.PasteFile(fileName, {frame, pmReplace});
}
