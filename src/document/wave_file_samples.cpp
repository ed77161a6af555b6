#include <algorithm>
#include <cerrno>
#include <cstring>

#include "audiofile/sample_convert.h"
#include "base/file_messages.h"
#include "base/message_boxes.h"
#include "base/progress.h"
#include "document/sample_codec.h"
#include "document/wave_file_object.h"

int64_t TWaveFileObject::WriteAt(const void* buffer, int64_t count, int64_t position) {
    if (!Work.IsOpen() || count <= 0) {
        return 0;
    }
    DiskMatchesWork = false;
    Peaks.ChangedFrom(Work.FrameAt(position));
    errno = 0;
    const int64_t written = Work.WriteAt(buffer, count, position);
    LastWriteError = written < count ? errno : 0;
    if (written > 0) {
        ++AudioChanges;
    }
    return written;
}

std::string TWaveFileObject::WriteFailure(const std::string& text) const {
    return LastWriteError == ENOSPC || LastWriteError == EDQUOT
               ? WriteErrorText(Work.FileName(), LastWriteError)
               : text;
}

void TWaveFileObject::TakeRoomOfFrames(int64_t start, int64_t end) {
    TFileLock lock(*this);
    if (Work.IsOpen() && start < end) {
        Work.Stream()->TakeRoom(Work.FramePosition(start), (end - start) * Info->WorkFormat.nBlockAlign);
    }
}

bool TWaveFileObject::RoomForFrames(int64_t start, int64_t end) {
    return TellFileErrors([&] {
        TakeRoomOfFrames(start, end);
        return true;
    });
}

bool TWaveFileObject::ReadFrames(float* buffer, uint8_t* raw, int64_t count, int64_t start) {
    const int64_t samples = count * Channels();
    const int64_t bytes = count * Info->WorkFormat.nBlockAlign;
    {
        TFileLock lock(*this);
        std::memset(raw, 0, static_cast<size_t>(bytes));
        Work.ReadAt(raw, bytes, Work.FramePosition(start));
    }
    DecodeSamples(raw, buffer, samples, Info->WorkFormat, TSampleScale::Edit);
    return true;
}

bool TWaveFileObject::WriteFrames(const float* buffer, uint8_t* raw, int64_t count, int64_t start) {
    EncodeSamples(buffer, raw, count * Channels(), Info->WorkFormat);
    if (!WriteWorkFrames(raw, count, start)) {
        ShowError(WriteFailure("Error writing buffer"));
        return false;
    }
    return true;
}

bool TWaveFileObject::WriteWorkFrames(const void* raw, int64_t count, int64_t start) {
    const int64_t bytes = count * Info->WorkFormat.nBlockAlign;
    TFileLock lock(*this);
    return WriteAt(raw, bytes, Work.FramePosition(start)) >= bytes;
}

// The play window and effect reader: interleaved stereo, mono doubled. Frames past the end are
// silence. Frames that cannot be read (the stream is closed, an edit holds it, the file is shorter
// than the document or cannot be read, more than two channels) are silence too, and the answer is
// false: playback goes on silently, while the export stops rather than write that silence. Only
// what is not read is cleared, not the whole buffer before each read.
bool TWaveFileObject::ReadStereoFrames(float* buffer, uint8_t* raw, int64_t count, int64_t start) {
    const int64_t length = LengthInFrames();
    const int channels = Info->WorkFormat.nChannels;
    if (start >= length) {
        std::fill(buffer, buffer + 2 * count, 0.0f);
        return true;
    }
    if (!Work.IsOpen() || FileBusy() || (channels != 1 && channels != 2)) {
        std::fill(buffer, buffer + 2 * count, 0.0f);
        return false;
    }
    const int64_t n = std::min(count, length - start);
    const int64_t bytes = n * Info->WorkFormat.nBlockAlign;
    int64_t got = 0;
    {
        TFileLock lock(*this);
        got = Work.ReadAt(raw, bytes, Work.FramePosition(start));
    }
    const int64_t frames = got / std::max<int>(Info->WorkFormat.nBlockAlign, 1);
    DecodeSamples(raw, buffer, frames * channels, Info->WorkFormat, TSampleScale::Stereo);
    if (channels == 1) {
        for (int64_t i = frames - 1; i >= 0; --i) {
            buffer[2 * i] = buffer[2 * i + 1] = buffer[i];
        }
    }
    std::fill(buffer + 2 * std::max<int64_t>(frames, 0), buffer + 2 * count, 0.0f);
    return got == bytes;
}

float TWaveFileObject::ReadSample(int64_t index) {
    const int size = BytesPerSample(Info->WorkFormat.wBitsPerSample);
    if (!Work.IsOpen() || FileBusy() || index < 0 || index >= Info->DataSize / size) {
        return 0;
    }
    uint8_t bytes[8] = {};
    if (Work.ReadAt(bytes, size, Work.FramePosition(0) + index * size) != size) {
        return 0;
    }
    float value = 0;
    DecodeSamples(bytes, &value, 1, Info->WorkFormat, TSampleScale::Peak);
    return value;
}

bool TWaveFileObject::WriteZeroBytes(int64_t offset, int64_t count) {
    TUpdateScope update(*this);
    ShowProgress(0, "Working", "Writing Zeroes", "", 1000);
    std::vector<uint8_t> zeros(4096, Info->WorkFormat.wBitsPerSample == 8 ? 128 : 0);
    bool ok = true;
    {
        TFileLock lock(*this);
        for (int64_t done = 0; done < count && ok;) {
            const int64_t n = std::min<int64_t>(4096, count - done);
            ok = WriteAt(zeros.data(), n, offset + done) == n;
            done += n;
            UpdateProgress(static_cast<int>(done * 100 / count), "Working...");
        }
    }
    HideProgress();
    if (!ok) {
        ShowError(WriteFailure("Error writing buffer"));
    }
    return ok;
}

// A file edited in place is built anew with the silence in it, its chunks after the data behind
// the silence, and replaces the old one whole: its chunks are never written over, whenever the
// program is killed. A work copy takes the room at its end at once; a write that fails all the
// same puts it back to its size, as it was.
bool TWaveFileObject::AppendSilence(int64_t bytes, int64_t writtenFrom) {
    TUpdateScope update(*this);
    const int64_t length = LengthInFrames();
    writtenFrom = std::clamp<int64_t>(writtenFrom, 0, length);
    if (Info->DirectEdit) {
        return TellFileErrors([&] {
            RebuildInPlace({OwnFrames(0, writtenFrom), OwnFrames(writtenFrom, length, true),
                            TFilePiece::Silence(bytes, Info->WorkFormat.wBitsPerSample)},
                           length);
            return true;
        });
    }
    const int64_t size = Work.Size();
    const uint64_t changes = AudioChanges;
    if (!TellFileErrors([&] {
            TakeRoomOfFrames(writtenFrom, length);
            TFileLock lock(*this);
            if (Work.IsOpen()) {
                Work.Stream()->Grow(bytes);
            }
            return true;
        })) {
        return false;
    }
    if (WriteZeroBytes(Work.FramePosition(length), bytes)) {
        return true;
    }
    TellFileErrors([&] {
        TFileLock lock(*this);
        if (Work.IsOpen()) {
            Work.Stream()->SetSize(size);
            AudioChanges = changes;
        }
        return true;
    });
    return false;
}
