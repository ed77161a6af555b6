/*
 * Rebuilds a directly edited file from a list of pieces: runs of its own frames and frames of
 * another wave file. SpliceInPlace builds such a list and RebuildInPlace has the file rewritten
 * from it while closed, then brings the change count, peaks and listeners up to date.
 */
#include <algorithm>

#include "audiofile/wave_format.h"
#include "base/file_messages.h"
#include "document/wave_file_object.h"

TFilePiece TWaveFileObject::OwnFrames(int64_t start, int64_t end, bool room) const {
    return TFilePiece::Bytes(Work.FramePosition(start), (end - start) * Info->WorkFormat.nBlockAlign, {},
                             room);
}

TFilePiece TWaveFileObject::WaveFileFrames(const std::string& fileName, int64_t& frames) const {
    TAudioFileInfo file;
    file.Open(fileName);
    // The bytes are spliced in unconverted, so the formats must be the same.
    if (!file.Opened || file.ReaderKind != TReaderKind::PCMWave ||
        !SameWaveFormat(file.FileFormat, Info->WorkFormat)) {
        throw EStreamError(fileName + " does not hold audio in the format of " + Filename);
    }
    const int64_t align = std::max<int64_t>(Info->WorkFormat.nBlockAlign, 1);
    // Only whole frames count: 1003 bytes of 4-byte frames give 250 frames and a piece of 1000
    // bytes.
    frames = file.DataSize / align;
    return TFilePiece::Bytes(file.DataStart, frames * align, fileName);
}

bool TWaveFileObject::FileHolds(int64_t frames) {
    // A work copy passes at once; the limit is tested only for direct editing.
    return !Info->DirectEdit || TellFileErrors([&] {
        Info->CheckWaveFits(frames * Info->WorkFormat.nBlockAlign);
        return true;
    });
}

// Nothing about the file changes before the new version replaces it: only then does the audio
// count as changed.
void TWaveFileObject::RebuildInPlace(const std::vector<TFilePiece>& pieces, int64_t changedFrom) {
    TUpdateScope update(*this);
    const int64_t peaksValid = Peaks.ValidFrames();
    {
        TFileLock lock(*this);
        ChangeClosedFile([&] { Info->RebuildData(pieces); });
        DiskMatchesWork = false;
        ++AudioChanges;
        Peaks.SetValidFrames(std::min(peaksValid, changedFrom));
    }
    FileChanged();
}

int64_t TWaveFileObject::SpliceInPlace(int64_t start, int64_t end, const std::string& fileName) {
    const int64_t length = LengthInFrames();
    // The start must not lie beyond the length, since std::clamp needs ordered bounds.
    end = std::clamp(end, start, length);
    int64_t frames = 0;
    const TFilePiece inserted = WaveFileFrames(fileName, frames);
    // Replacing 200 to 500 of 1000 frames with 50 new ones leaves 750, with peaks valid up to 200
    // at most.
    RebuildInPlace({OwnFrames(0, start), inserted, OwnFrames(end, length)}, start);
    return frames;
}
