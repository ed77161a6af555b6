/*
 * Cuts, inserts, silences and copies frame ranges of the document. Ranges are half open, from
 * start up to but not including end, and are turned into byte positions of the work file. Edits
 * that change the file's length run on a closed file under a file lock, raise AudioChanges, cut
 * the valid peaks back to the first moved frame and then call FileChanged. The copy commands all
 * go through CopyRangeToFile, which removes its file when the copy fails, so Cut deletes only what
 * is already on the clipboard.
 */
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "audiofile/riff_limit.h"
#include "audiofile/wave_file_stream.h"
#include "base/file_helpers.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "base/progress.h"
#include "document/document_dialogs.h"
#include "document/wave_file_object.h"

namespace fs = std::filesystem;

namespace {

// Raises EWaveTooLarge for a range too long for a WAV file, before anything is written.
void CheckRangeFits(const TWaveFileObject& d, int64_t start, int64_t end) {
    end = std::min(end, d.LengthInFrames());
    // The end is cut first, so a start beyond it falls onto it: with 1000 frames, 1200 to 1500
    // becomes 1000 to 1000, an empty range.
    start = std::clamp<int64_t>(start, 0, end);
    CheckRiffFits(WaveFileBytes(kRiffHeaderSize, (end - start) * d.Info->WorkFormat.nBlockAlign),
                  "as a WAV file it", "The selection cannot be copied: ");
}

} // namespace

bool TWaveFileObject::Silence(int64_t start, int64_t end) {
    end = std::min(end, LengthInFrames());
    // An empty range is refused before any room is asked for.
    if (start >= end || !RoomForFrames(start, end)) {
        return false;
    }
    const bool ok = WriteZeroBytes(Work.FramePosition(start), (end - start) * Info->WorkFormat.nBlockAlign);
    DataChanged(ok);
    return ok;
}

bool TWaveFileObject::DeleteRange(int64_t start, int64_t end, bool moveLoop) {
    TUpdateScope update(*this);
    end = std::min(end, LengthInFrames());
    start = std::max<int64_t>(start, 0);
    if (start >= end) {
        // Nothing to delete counts as done. Crop depends on this: when the kept range reaches the
        // end of the file or begins at 0, one of its two deletions is empty.
        return true;
    }
    const int64_t from = Work.FramePosition(start);
    const int64_t to = Work.FramePosition(end);
    const int64_t peaksValid = Peaks.ValidFrames();
    {
        TFileLock lock(*this);
        // Only the first sample loop moves, and only when it lies wholly behind the cut: deleting
        // 100 to 300 turns a loop of 500 to 800 into 300 to 600. A loop that overlaps the cut
        // keeps its numbers.
        if (moveLoop && !Info->SampleLoops.empty() && Info->SampleLoops[0].Start >= end) {
            Info->SampleLoops[0].Start -= static_cast<uint32_t>(end - start);
            Info->SampleLoops[0].End -= static_cast<uint32_t>(end - start);
        }
        // Cleared before the attempt, because a work copy can be altered even when the deletion
        // throws.
        DiskMatchesWork = false;
        try {
            ChangeClosedFile([&] {
                if (Info->DirectEdit) {
                    Info->DeleteDataBytes(from, to);
                } else {
                    DeleteFileRange(Work.FileName(), from, to, true);
                }
            });
        } catch (...) {
            // A file edited in place is replaced whole or not at all; a work copy may be left
            // with its tail half moved.
            if (!Info->DirectEdit) {
                ++AudioChanges;
            }
            throw;
        }
        ++AudioChanges;
        // Frames ahead of the cut keep their places and so their peaks: valid up to 5000 before a
        // cut at 3000, they stay valid up to 3000.
        Peaks.SetValidFrames(std::min(peaksValid, start));
    }
    FileChanged();
    // Tells whether the work stream is open after the change; an exception from the deletion
    // itself has already been passed on.
    return Work.IsOpen();
}

bool TWaveFileObject::DeleteFrames(int64_t start, int64_t end, bool moveLoop) {
    if (!DeleteRange(start, end, moveLoop)) {
        return false;
    }
    // DeleteRange does not set the modified mark itself, so it is set here, as Cut and Crop do for
    // their own calls.
    Changed();
    SetModified(true);
    return true;
}

bool TWaveFileObject::InsertSpace(int64_t start, int64_t end, bool atStart) {
    if (start >= end) {
        return false;
    }
    TUpdateScope update(*this);
    const int64_t length = end - start;
    // The range gives both the length and the place of the new space: 100 to 150 puts 50 frames at
    // 100 with atStart, otherwise at 150.
    const int64_t at = atStart ? start : end;
    const int64_t from = Work.FramePosition(at);
    const int64_t to = Work.FramePosition(at + length);
    const int64_t peaksValid = Peaks.ValidFrames();
    {
        TFileLock lock(*this);
        DiskMatchesWork = false;
        const int64_t bytes = Work.DataBytes();
        try {
            ChangeClosedFile([&] {
                if (Info->DirectEdit) {
                    Info->InsertDataBytes(from, to);
                } else {
                    InsertFileSpace(Work.FileName(), Info->WorkFormat.wBitsPerSample, from, to, true);
                }
            });
        } catch (...) {
            // A file edited in place is replaced whole or not at all, and a work copy whose room was
            // refused keeps its size; one that took it may be left with its tail half moved.
            if (!Info->DirectEdit && Work.DataBytes() != bytes) {
                ++AudioChanges;
            }
            throw;
        }
        ++AudioChanges;
        Peaks.SetValidFrames(std::min(peaksValid, at));
    }
    DataChanged(true);
    FileChanged();
    return Work.IsOpen();
}

// A complete WAV file of the range in the work format; false when a block could not be moved.
bool TWaveFileObject::CopyRangeToStream(TWaveFileStream& stream, int64_t start, int64_t end) {
    end = std::min(end, LengthInFrames());
    start = std::clamp<int64_t>(start, 0, end);
    CheckRangeFits(*this, start, end);
    const int64_t total = (end - start) * Info->WorkFormat.nBlockAlign;
    TRiffHeader header;
    MakeRiffHeader(Info->WorkFormat, header);
    // The WAV file need not begin at the start of the stream, so its place is kept for the second
    // writing of the header.
    const int64_t base = stream.Seek(0, 1);
    if (stream.Write(header.data(), kRiffHeaderSize) != kRiffHeaderSize) {
        return false;
    }
    int64_t copied = 0;
    ShowProgress(0, "Working", "Copying Data", "", 1000);
    // The bytes go from file to file inside the kernel where it can, a large block at a time.
    {
        TFileLock lock(*this);
        const int64_t position = Work.FramePosition(start);
        while (copied < total && Work.IsOpen()) {
            const int64_t n = std::min<int64_t>(kCopyBlockBytes, total - copied);
            if (!CopyFileBytes(Work.Stream()->Handle, position + copied, stream.Handle, stream.Position(),
                               n)) {
                break;
            }
            // The block was written at a position given to the call, so the stream's own position
            // is moved on by hand for the next block and the pad byte.
            stream.Seek(n, 1);
            copied += n;
            UpdateProgress(static_cast<int>(copied * 100 / total), "Working...");
        }
    }
    HideProgress();
    // RIFF chunks are padded to an even length: three 24-bit mono frames make 9 bytes and get one
    // more. The empty literal supplies its terminating zero byte, and the header's size is set
    // from the count without the pad.
    const bool padded = copied % 2 == 0 || stream.Write("", 1) == 1;
    SetRiffHeaderSizes(header, copied);
    const int64_t endPosition = stream.Seek(0, 1);
    stream.Seek(base, 0);
    const bool headerWritten = stream.Write(header.data(), kRiffHeaderSize) == kRiffHeaderSize;
    stream.Seek(endPosition, 0);
    return headerWritten && padded && copied == total;
}

bool TWaveFileObject::CopyRangeToFile(const std::string& fileName, int64_t start, int64_t end) {
    // Checked before the file is created, as a range that is too long would otherwise leave an
    // empty file behind or wipe an existing one.
    CheckRangeFits(*this, start, end);
    bool ok = false;
    {
        // The inner block closes the stream before a failed file is removed.
        TWaveFileStream stream(fileName, fmCreate);
        ok = CopyRangeToStream(stream, start, end);
    }
    if (!ok) {
        std::error_code ignored;
        fs::remove(fileName, ignored);
    }
    return ok;
}

bool TWaveFileObject::CopyToFile() {
    TMediaSaveRequest request;
    request.Title = "Copy To File...";
    request.FileName = fs::path(Filename).filename().string();
    request.DefaultExt = "wav";
    request.Filter = "Wave Files(*.wav)|*.wav";
    request.InitialDir = IniReadString("PATHS", "WAVE", gAppDir);
    std::string chosen;
    if (!ShowMediaSaveDialog(request, chosen)) {
        return false;
    }
    const bool ok = CopyRangeToFile(chosen, LoopStart, LoopEnd);
    IniWriteString("PATHS", "WAVE", ExtractPathPart(chosen));
    return ok;
}

bool TWaveFileObject::CopyToNew() {
    const std::string name = GetUniqueFileName("Untitled", gAudioTempDir, ".wav");
    if (!CopyRangeToFile(name, LoopStart, LoopEnd)) {
        return false;
    }
    auto document = std::make_unique<TWaveFileObject>();
    // The temporary file is removed here only when it cannot be opened; after that it belongs to
    // the new document, which deletes the file of an unsaved new document when it is destroyed.
    if (!document->OpenFile(name)) {
        std::error_code ignored;
        fs::remove(name, ignored);
        return false;
    }
    document->SetIsNewFile(true);
    document->SetModified(true);
    ShowNewDocument(std::move(document));
    return true;
}

// The previous clipboard stays until the new one is complete: a copy that fails (a full disk)
// is told and leaves what the next paste would paste.
bool TWaveFileObject::CopyToClipboard(int64_t start, int64_t end) {
    std::string temp;
    std::string failure = "Error copying data. Disk full?";
    bool ok = false;
    try {
        temp = GetUniqueFileName("clip", gAudioTempDir, ".wav");
        ok = CopyRangeToFile(temp, start, end);
        if (ok) {
            ReplaceFileWith(temp, gClipWaveFile);
        }
    } catch (const EWaveTooLarge& error) {
        // Caught ahead of the general handler, so that the user reads about the size limit and not
        // about a full disk.
        failure = error.what();
    } catch (const std::exception&) {
        // Needed when the copy succeeded but replacing the clipboard file threw: ok is still true
        // at that point.
        ok = false;
    }
    if (!ok) {
        if (!temp.empty()) {
            std::error_code ignored;
            fs::remove(temp, ignored);
        }
        ShowError(failure);
    }
    return ok;
}

bool TWaveFileObject::Cut(int64_t start, int64_t end) {
    TUpdateScope update(*this);
    if (!CopyToClipboard(start, end) || !DeleteRange(start, end, false)) {
        return false;
    }
    SetModified(true);
    return true;
}

bool TWaveFileObject::Crop(int64_t start, int64_t end) {
    TUpdateScope update(*this);
    if (Info->DirectEdit) {
        end = std::min(end, LengthInFrames());
        // One rebuild does both ends at once. No peaks are kept, since frames move to new places
        // when the start is cut off.
        RebuildInPlace({OwnFrames(std::clamp<int64_t>(start, 0, end), end)}, 0);
    } else if (!DeleteRange(end, LengthInFrames(), false) || !DeleteRange(0, start, false)) {
        return false;
    }
    SetModified(true);
    return true;
}

bool TWaveFileObject::Revert() {
    // Edits made in place are already in the file, so opening it again would bring nothing back.
    if (Info->DirectEdit) {
        ShowInfo("Cannot undo all/revert for this file because it is being directly edited. Enable the audio "
                 "undo option to undo editing for this file.");
        return false;
    }
    if (!OpenFile(Filename)) {
        return false;
    }
    InvalidateGraphicData();
    StateChanged();
    Changed();
    return true;
}
