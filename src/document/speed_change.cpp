/*
 * Changes the speed of a range by resampling it and then labelling the result with the document's
 * own rate. The range is copied to one temporary file and converted into a second, which then
 * replaces the original frames: by a splice when the file is edited directly, by delete and insert
 * otherwise. Copying and conversion come before the first change to the audio, so their failure
 * leaves it untouched.
 */
#include <filesystem>
#include <system_error>

#include "audiofile/wave_convert.h"
#include "audiofile/wave_file_stream.h"
#include "base/file_messages.h"
#include "base/message_boxes.h"
#include "document/edit_commands.h"
#include "document/insert_wave_file.h"
#include "document/silenced_notice.h"
#include "document/temp_wave_file.h"
#include "document/undo_info.h"
#include "document/wave_file_object.h"
#include "platform/rounding.h"

namespace {

// The resampled frames are to play at the document's own rate: their header says so.
bool RelabelWaveFile(const std::string& name, const WAVEFORMATEX& format) {
    TWaveFileStream file(name, fmOpenReadWriteShared);
    const int64_t size = file.Size();
    if (size < kRiffHeaderSize) {
        return false;
    }
    TRiffHeader header;
    MakeRiffHeader(format, header);
    SetRiffHeaderSizes(header, size - kRiffHeaderSize);
    return file.WriteAt(0, header.data(), kRiffHeaderSize) == kRiffHeaderSize;
}

} // namespace

bool TEditCommands::SpeedChange(int64_t start, int64_t end, double factor, bool withUndo) {
    TWaveFileObject& d = document_;
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(d);
    TTempWave original;
    if (!d.CopyRangeToFile(original.name, start, end)) {
        ShowError("Error copying data. Disk full?");
        return false;
    }
    TTempWave resampled;
    const WAVEFORMATEX source = d.Info->WorkFormat;
    WAVEFORMATEX target{};
    // A factor of 0.5 on 44100 Hz gives a target of 22050 Hz and so about half the frames;
    // relabelled as 44100 Hz they play in half the time.
    MakeWaveFormatTag(source.wFormatTag, source.nChannels, RoundToInt(source.nSamplesPerSec * factor),
                      source.wBitsPerSample, target);
    std::error_code ec;
    const auto size = static_cast<int64_t>(std::filesystem::file_size(original.name, ec));
    int64_t silenced = 0;
    // The checks stop at the first failure: size is used only if it could be read, and the header
    // is rewritten only after a finished conversion.
    if (ec || !TellFileErrors([&] {
            return ConvertWaveFile(original.name, resampled.name, kRiffHeaderSize, size, source, target,
                                   false, false, &silenced);
        }) ||
        !TellFileErrors([&] { return RelabelWaveFile(resampled.name, source); })) {
        return false;
    }
    std::unique_ptr<TUndoRedo> step;
    if (withUndo && UndoEnabled()) {
        step = d.BeginUndoStep("Speed", ukSpeed);
        if (!step) {
            return false;
        }
    }
    int64_t frames = 0;
    if (d.Info->DirectEdit) {
        frames = d.SpliceInPlace(start, end, resampled.name);
        d.SetModified(true);
    } else {
        // Kept so that the counter can go back too once a failed insert has been undone.
        const uint64_t changes = d.AudioChanges;
        if (!d.DeleteRange(start, end, false)) {
            return false;
        }
        if (!InsertWaveFile(d, start, resampled.name, &frames)) {
            // The deleted frames exist only in the copy: they go back before the step is dropped.
            if (InsertWaveFile(d, start, original.name)) {
                d.AudioChanges = changes;
            }
            return false;
        }
    }
    if (step) {
        WriteUndoValue(*step->RedoInfo, static_cast<float>(factor));
        WriteUndoFrame(*step->UndoInfo, start);
        // The undo range ends by the new length: start 1000 with 22050 inserted frames records
        // 1000 and 23050.
        WriteUndoFrame(*step->UndoInfo, start + frames);
    }
    TSilencedNotice::Add(silenced);
    d.Changed();
    d.PushUndoStep(std::move(step));
    return true;
}
