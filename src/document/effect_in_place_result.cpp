/*
 * Writes effect output over the selection in the document while the frames it replaces go into an
 * undo copy. Keep has to run ahead of Put: fKept bounds what Put may overwrite, and fWrittenEnd
 * marks how far Restore has to go. The copy begins with a provisional header, whose sizes
 * CompleteCopy fills in at the end. Finish ends a successful apply, Restore an abandoned one.
 */
#include "document/effect_in_place_result.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "audiofile/sample_convert.h"
#include "audiofile/wave_file_stream.h"
#include "document/wave_file_object.h"

namespace {

[[noreturn]] void UndoCopyNotWritten() {
    throw EWriteError("Error writing undo data. Disk full?");
}

} // namespace

bool TEffectInPlaceResult::Takes(const TWaveFileObject& document) {
    const WAVEFORMATEX& f = document.Info->WorkFormat;
    const int bits = f.wBitsPerSample;
    const bool pcm = f.wFormatTag == WAVE_FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floats = f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && bits == 32;
    return (pcm || floats) && (f.nChannels == 1 || f.nChannels == 2) && document.Work.IsOpen();
}

// fAlign is kept at 1 or more because Restore divides by it.
TEffectInPlaceResult::TEffectInPlaceResult(TWaveFileObject& document, int64_t start, int64_t end,
                                           TWaveFileStream& copy)
    : fDocument(document), fCopy(copy), fStart(start), fEnd(end), fChannels(ResultChannels(document)),
      fAlign(std::max<int64_t>(document.Info->WorkFormat.nBlockAlign, 1)), fWrittenEnd(start),
      fPeaks(document, start, end) {
    const WAVEFORMATEX& work = document.Info->WorkFormat;
    // The size is checked before the copy or the document is touched, so a selection too long for
    // a WAV file changes nothing.
    CheckWaveDataSize((end - start) * fAlign);
    MakeFloatWaveFormat(fChannels, static_cast<int>(work.nSamplesPerSec), fResultFormat);
    fConvert = !SameWaveFormat(fResultFormat, work);
    // One buffer serves the conversion in Put and the reads in Restore, so it has room for a piece
    // in the wider of the two formats: 16-bit stereo takes 4 bytes a frame, its float form 8, and
    // 8 is used.
    fBuffer.resize(
        static_cast<size_t>(TEffectResultWriter::kPieceFrames * std::max<int64_t>(fAlign, fChannels * 4)));
    MakeRiffHeader(work, fHeader);
    if (fCopy.Write(fHeader.data(), kRiffHeaderSize) != kRiffHeaderSize) {
        UndoCopyNotWritten();
    }
    document.TakeRoomOfFrames(start, end);
}

void TEffectInPlaceResult::Keep(const uint8_t* stored, int64_t frames, int64_t frame) {
    // Restore finds a frame in the copy by its distance from fStart, so a gap or a repeat would
    // shift all that follows. With fStart 1000 and 256 frames kept, the next call must begin at
    // 1256.
    if (frame != fStart + fKept || frame + frames > fEnd) {
        throw std::logic_error("The selection's frames did not come in order.");
    }
    if (fCopy.Write(stored, frames * fAlign) != frames * fAlign) {
        UndoCopyNotWritten();
    }
    fKept += frames;
}

void TEffectInPlaceResult::Write(const void* stored, int64_t frames, int64_t frame) {
    if (!fDocument.WriteWorkFrames(stored, frames, frame)) {
        throw EWriteError("Error writing the audio of " + fDocument.Filename + ". Disk full?");
    }
}

void TEffectInPlaceResult::Put(const float* frames, int64_t count, int64_t frame) {
    // Only frames the copy holds are written over, so that Restore can put back every one.
    if (frame < fStart || frame + count > fStart + fKept) {
        throw std::logic_error("The effect's output came before the selection was kept.");
    }
    // Moved on before the write, so that a write failing part way is still covered by Restore.
    fWrittenEnd = std::max(fWrittenEnd, frame + count);
    if (!fConvert) {
        Write(frames, count, frame);
        fPeaks.Add(reinterpret_cast<const uint8_t*>(frames), count, frame);
        return;
    }
    for (int64_t done = 0; done < count;) {
        const int64_t piece = std::min(TEffectResultWriter::kPieceFrames, count - done);
        ConvertBits(frames + done * fChannels, fBuffer.data(), fResultFormat, fDocument.Info->WorkFormat,
                    static_cast<size_t>(piece * fChannels) * sizeof(float));
        Write(fBuffer.data(), piece, frame + done);
        fPeaks.Add(fBuffer.data(), piece, frame + done);
        done += piece;
    }
}

void TEffectInPlaceResult::Finish() {
    // The copy comes first: when completing it raises, the peaks are not stored yet and the caller
    // can still restore.
    CompleteCopy();
    fPeaks.Store();
}

void TEffectInPlaceResult::CompleteCopy() {
    // fCompleted starts at -1, so even a copy of no frames gets its header once; a repeated call
    // with nothing newly kept does nothing.
    if (fCompleted == fKept) {
        return;
    }
    const int64_t bytes = fKept * fAlign;
    // RIFF chunks are padded to an even length: 1001 frames of 8-bit mono take one more byte,
    // while the header still counts 1001.
    const bool padded = bytes % 2 == 0 || fCopy.WriteAt(kRiffHeaderSize + bytes, "", 1) == 1;
    SetRiffHeaderSizes(fHeader, bytes);
    if (!padded || fCopy.WriteAt(0, fHeader.data(), kRiffHeaderSize) != kRiffHeaderSize) {
        UndoCopyNotWritten();
    }
    fCompleted = fKept;
}

// Reads by offset past the header, so the copy need not be completed first. When nothing was
// written over, fWrittenEnd equals fStart and the answer is true without a read.
bool TEffectInPlaceResult::Restore() {
    try {
        for (int64_t frame = fStart; frame < fWrittenEnd;) {
            const int64_t frames =
                std::min(static_cast<int64_t>(fBuffer.size()) / fAlign, fWrittenEnd - frame);
            const int64_t bytes = frames * fAlign;
            if (fCopy.ReadAt(kRiffHeaderSize + (frame - fStart) * fAlign, fBuffer.data(), bytes) != bytes) {
                return false;
            }
            Write(fBuffer.data(), frames, frame);
            frame += frames;
        }
    } catch (const std::exception&) {
        return false;
    }
    fPeaks.Restored();
    return true;
}
