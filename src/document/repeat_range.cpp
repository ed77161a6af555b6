/*
 * Repeats a range of the document by building a temporary WAV file that holds all the copies and
 * inserting it at the range's end. The range is written to the file once, then duplicated within
 * the file, and the header with the final sizes goes in last. The size checks come before any file
 * is created, and the document is touched only after the whole file was written.
 */
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "audiofile/riff_limit.h"
#include "audiofile/wave_file_stream.h"
#include "base/file_helpers.h"
#include "base/folders.h"
#include "base/message_boxes.h"
#include "base/progress.h"
#include "document/edit_commands.h"
#include "document/insert_wave_file.h"
#include "document/progress_scope.h"
#include "document/undo_info.h"
#include "document/wave_file_object.h"

namespace {

// Appends count - 1 more copies of the file's data; false on the first short write.
bool AppendCopies(TWaveFileStream& file, int64_t dataBytes, int32_t count) {
    std::vector<uint8_t> block(65536);
    int64_t end = kRiffHeaderSize + dataBytes;
    for (int32_t copy = 1; copy < count; ++copy) {
        for (int64_t done = 0; done < dataBytes;) {
            const int64_t n = std::min<int64_t>(static_cast<int64_t>(block.size()), dataBytes - done);
            // The source is always the first copy, right behind the header, while end moves on
            // through the file. 150000 data bytes go as 65536, 65536 and 18928.
            if (file.ReadAt(kRiffHeaderSize + done, block.data(), n) != n ||
                file.WriteAt(end, block.data(), n) != n) {
                return false;
            }
            done += n;
            end += n;
        }
        // The product is taken in 64 bits so that a large count cannot overflow it; a count of 4
        // reports 25, 50 and 75.
        UpdateProgress(static_cast<int>(int64_t{copy} * 100 / count), "Working...");
    }
    return true;
}

bool WriteSizes(TWaveFileStream& file, const WAVEFORMATEX& format, int64_t dataBytes) {
    TRiffHeader header;
    MakeRiffHeader(format, header);
    SetRiffHeaderSizes(header, dataBytes);
    return file.WriteAt(0, header.data(), kRiffHeaderSize) == kRiffHeaderSize;
}

} // namespace

// Every append is checked: the copies are pasted only when all of them are on disk. They go in
// through a WAV file, and a file edited in place grows by them: both must hold them.
bool TEditCommands::RepeatRange(int64_t start, int64_t end, int32_t count, TUndoRedo* step) {
    TWaveFileObject& d = document_;
    TProgressScope progress("Repeat", "Repeat", 1000);
    // Measured on the range clipped to the document: frames 1000 to 5000 of a 4000-frame document
    // at 4 bytes per frame give 12000 bytes. An empty or inverted range gives 0 or less and is
    // refused below.
    const int64_t bytes =
        (std::min(end, d.LengthInFrames()) - std::max<int64_t>(start, 0)) * d.Info->WorkFormat.nBlockAlign;
    if (count < 1 || bytes <= 0) {
        return false;
    }
    const int64_t copies = bytes * count;
    if (!RiffFits(WaveFileBytes(kRiffHeaderSize, copies))) {
        ShowError("The repeat cannot be made: " +
                  WaveTooLargeText("the repeated audio, put in as a WAV file,",
                                   WaveFileBytes(kRiffHeaderSize, copies)));
        return false;
    }
    if (!d.FileHolds(d.LengthInFrames() + copies / d.Info->WorkFormat.nBlockAlign)) {
        return false;
    }
    const std::string name = GetUniqueFileName("repeater", gAudioTempDir, ".wav");
    bool ok = false;
    {
        // The inner scope ends the stream's life before InsertWaveFile is given the file's name.
        TWaveFileStream file(name, fmCreate);
        ok = d.CopyRangeToStream(file, start, end) && AppendCopies(file, bytes, count) &&
             WriteSizes(file, d.Info->WorkFormat, copies);
    }
    if (!ok) {
        ShowError("Error writing buffer. Disk full?");
    }
    int64_t frames = 0;
    ok = ok && InsertWaveFile(d, end, name, &frames);
    // Runs after failures too, so no partial file is left behind on purpose; the error code
    // overload keeps a failed delete from throwing or changing the result.
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
    if (!ok) {
        return false;
    }
    if (step != nullptr) {
        // The step gets the inserted span, start first: 9000 frames put in at 5000 are recorded as
        // 5000 and 14000.
        WriteUndoFrame(*step->UndoInfo, end);
        WriteUndoFrame(*step->UndoInfo, end + frames);
    }
    d.DataChanged(true);
    d.FileChanged();
    return true;
}
