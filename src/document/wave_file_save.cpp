#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "audiofile/audio_format.h"
#include "audiofile/finite_samples.h"
#include "audiofile/riff_limit.h"
#include "audiofile/sample_convert.h"
#include "audiofile/wave_format.h"
#include "base/audio_files_history.h"
#include "base/file_helpers.h"
#include "base/file_messages.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "base/progress.h"
#include "document/document_dialogs.h"
#include "document/save_files.h"
#include "document/silenced_notice.h"
#include "document/wave_file_object.h"
#include "platform/disk_room.h"
#include "platform/temp_beside.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kKernelCopyBlock = 8 << 20;
constexpr int64_t kConvertBlock = 1 << 20;

// Starts writing a finished part of the file to disk while the next part is copied, so that the
// flush at the end waits only for the last part.
void StartWriteBack(int fd, int64_t offset, int64_t count) {
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
}

// Whether float samples hold one that an integer format cannot (a NaN included).
bool HasOvers(const float* samples, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (!(samples[i] >= -1.0f && samples[i] <= 1.0f)) {
            return true;
        }
    }
    return false;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The endings of the formats that open (those of the open dialog's filter) and of the other common
// audio formats: a WAV file under one of those names would be taken for a file of that format.
bool NamesOtherAudioFormat(const std::string& fileName) {
    const std::string extension = Lower(fs::path(fileName).extension().string());
    if (extension.size() < 2 || extension == ".wav") {
        return false;
    }
    static const char* const kOthers[] = {".flac", ".aif", ".caf", ".rf64", ".oga", ".opus",
                                          ".m4a",  ".aac", ".wma", ".mp2",  ".mpc"};
    if (std::find(std::begin(kOthers), std::end(kOthers), extension) != std::end(kOthers)) {
        return true;
    }
    const std::string filter = Lower(gAudioFileFilter);
    for (size_t at = filter.find("*" + extension); at != std::string::npos;
         at = filter.find("*" + extension, at + 1)) {
        const size_t end = at + 1 + extension.size();
        if (end == filter.size() || filter[end] == ';' || filter[end] == '|') {
            return true;
        }
    }
    return false;
}

} // namespace

// The work copy wrapped in a WAV header in the file's own format, written to a new version beside
// the target that takes its place when every write succeeded (TTempBeside). Raises what failed:
// the target is then as it was.
void TWaveFileObject::WriteWaveFile(const std::string& fileName, int64_t& silenced) {
    SaveClipped = false;
    TTempBeside temp(fileName);
    const auto refuse = [&](int error) { throw EFileNotChanged(fileName, WriteFailureCause(error), error); };
    if (!temp.Made()) {
        refuse(temp.Error());
    }
    if (!Work.IsOpen()) {
        throw EReadError("The audio of \"" + Filename + "\" could not be read.");
    }
    TRiffHeader header;
    MakeRiffHeader(Info->FileFormat, header);
    const WAVEFORMATEX& work = Info->WorkFormat;
    const WAVEFORMATEX& file = Info->FileFormat;
    const bool same = SameWaveFormat(work, file);
    const bool clips = work.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && file.wFormatTag == WAVE_FORMAT_PCM;
    // Conversions go in blocks of about 1 MiB of whole frames.
    const int64_t frameBytes = std::max<int>(work.nBlockAlign, 1);
    const int64_t block =
        same ? kKernelCopyBlock : std::max<int64_t>(1, kConvertBlock / frameBytes) * frameBytes;
    const int64_t total = Info->DataSize;
    // The room of the new file is known before a byte of it is written: a disk that cannot hold
    // it refuses the save at once.
    const int64_t fileBytes = SavedFileBytes();
    const int64_t free = FreeDiskRoom(fs::path(temp.Target()).parent_path().string());
    if (free >= 0 && fileBytes + temp.RoomToReplace(fileBytes) > free) {
        refuse(ENOSPC);
    }
    {
        TWaveFileStream out(temp.Name(), fmOpenReadWriteShared);
        const auto write = [&](int64_t at, const void* bytes, int64_t count) {
            errno = 0;
            if (out.WriteAt(at, bytes, count) != count) {
                refuse(errno != 0 ? errno : EIO);
            }
        };
        write(0, header.data(), kRiffHeaderSize);
        // A short file takes buffers of its own size; a float work copy is read into floats.
        const auto inBytes = static_cast<size_t>(same ? 0 : std::clamp<int64_t>(total, 0, block));
        std::vector<float> in((inBytes + 3) / 4);
        std::vector<uint8_t> converted(inBytes * 4);
        const int64_t base = Info->DirectEdit ? Info->DataStart : 0;
        int64_t dataBytes = 0;
        int64_t written = 0;
        TFileLock lock(*this);
        for (int64_t done = 0; done < total;) {
            const int64_t n = std::min(block, total - done);
            int64_t bytes = n;
            if (same) {
                if (!CopyFileBytes(Work.Stream()->Handle, base + done, out.Handle, kRiffHeaderSize + done,
                                   n)) {
                    refuse(errno);
                }
            } else {
                if (Work.ReadAt(in.data(), n, base + done) != n) {
                    throw EReadError("The audio of \"" + Filename + "\" could not be read.");
                }
                // No integer stands for a sample that is not finite: it is written as silence.
                if (clips) {
                    SaveClipped = SaveClipped || HasOvers(in.data(), n / 4);
                    silenced += SilenceNonFinite(in.data(), n / 4);
                }
                bytes = static_cast<int64_t>(
                    ConvertBits(in.data(), converted.data(), work, file, static_cast<size_t>(n)));
                write(kRiffHeaderSize + dataBytes, converted.data(), bytes);
            }
            dataBytes += bytes;
            done += n;
            if (dataBytes - written >= kKernelCopyBlock) {
                StartWriteBack(out.Handle, kRiffHeaderSize + written, dataBytes - written);
                written = dataBytes;
            }
            UpdateProgress(static_cast<int>(done * 100 / total), "Working");
        }
        // An odd data chunk is followed by its pad byte, so that the chunks after it start where
        // every reader looks for them.
        if (dataBytes % 2 != 0) {
            write(kRiffHeaderSize + dataBytes, "", 1);
        }
        out.Seek(kRiffHeaderSize + dataBytes + dataBytes % 2, 0);
        Info->WriteSamplerChunk(out);
        if (Info->Reader) {
            const TWaveChunk* data = Info->Reader->FindDataChunk();
            Info->Reader->WriteKeptChunks(out, data != nullptr ? data->Position : -1);
        }
        const int64_t size = out.Seek(0, 2);
        SetRiffHeaderSizes(header, dataBytes);
        PutRiffSize(&header[4], size);
        write(0, header.data(), kRiffHeaderSize);
    }
    if (!temp.ReplaceTarget()) {
        if (!temp.PartlyWritten()) {
            refuse(temp.Error());
        }
        throw EWriteError(PartlyWrittenText(fileName, temp.Error()));
    }
}

// The file the work copy is saved as: its samples in the file's format behind the canonical
// header, then the smpl chunk and the chunks kept from the opened file.
int64_t TWaveFileObject::SavedFileBytes() {
    const WAVEFORMATEX& work = Info->WorkFormat;
    const WAVEFORMATEX& file = Info->FileFormat;
    const int64_t data = SameWaveFormat(work, file) ? Info->DataSize
                                                    : Info->DataSize / BytesPerSample(work.wBitsPerSample) *
                                                          BytesPerSample(file.wBitsPerSample);
    return WaveFileBytes(kRiffHeaderSize, data, Info->SavedChunkBytes());
}

bool TWaveFileObject::SaveToFile(const std::string& fileName) {
    const TErrorsAsOne told;
    // A work copy too long for a WAV file is refused before anything is written.
    if (const int64_t bytes = Info->DirectEdit ? 0 : SavedFileBytes(); !RiffFits(bytes)) {
        ShowError("\"" + fileName +
                  "\" was not saved: " + WaveTooLargeText("as a WAV file the document", bytes) + " " +
                  WaveLimitAdvice("File > Export") + " Nothing was written.");
        return false;
    }
    ShowProgress(0, "Working", "Saving File", "", 1000);
    int64_t silenced = 0;
    SaveClipped = false;
    bool ok = true;
    try {
        if (Info->DirectEdit) {
            ok = RewriteDirectFile();
            if (ok && fileName != Filename) {
                ok = MoveEditedFile(fileName);
            }
        } else {
            WriteWaveFile(fileName, silenced);
        }
    } catch (const std::exception& error) {
        HideProgress();
        ReportSaveError(fileName, &error);
        return false;
    }
    HideProgress();
    // A file that could not be opened again after it was written was told then.
    if (!ok) {
        return false;
    }
    TellSilenced(silenced, "of the document", "The save");
    SetModified(false);
    IsNewFile = false;
    // Peaks of a work copy that the save clipped are not the file's: they are scanned from the
    // file when it is opened again, never stored for it.
    DiskMatchesWork = fileName == Filename && !SaveClipped;
    if (OnAfterSave) {
        OnAfterSave(*this);
    }
    return true;
}

// The file edited in place goes to target, which it replaces; the document goes on editing it
// there. Raises what failed, the document then editing its file where it was.
bool TWaveFileObject::MoveEditedFile(const std::string& target) {
    return ChangeClosedFile([&] {
        ReplaceFileWith(Filename, target);
        Filename = target;
        Work.SetFileName(target);
    });
}

bool TWaveFileObject::Save() {
    return IsNewFile ? SaveAs() : SaveToFile(Filename);
}

bool TWaveFileObject::SaveAs() {
    if (!Info->IsPCMWave()) {
        return SaveAudio(false);
    }
    const bool wasNew = IsNewFile;
    const std::string oldName = Filename;
    TMediaSaveRequest request;
    request.Title = "Save As ...";
    request.DefaultExt = "wav";
    request.Filter = "Wave Files(*.wav)|*.wav";
    request.InitialDir = IniReadString("PATHS", "WAVE", gAppDir);
    const bool inTempDir = Lower(ExtractPathPart(Filename)) == Lower(gAudioTempDir);
    request.FileName = wasNew || inTempDir ? fs::path(Filename).filename().string() : Filename;
    request.RefuseName = [](const std::string& name) -> std::string {
        if (!NamesOtherAudioFormat(name)) {
            return {};
        }
        return "Save As writes WAV files, and \"" + fs::path(name).filename().string() +
               "\" is the name of another format. Give the file a name ending in .wav, or use Export to "
               "write other formats.";
    };
    std::string chosen;
    if (!ShowMediaSaveDialog(request, chosen)) {
        return false;
    }
    if (wasNew && gAudioFilesHistory) {
        gAudioFilesHistory->Add(chosen);
    }
    bool ok = true;
    bool moved = false;
    if (wasNew && Info->DirectEdit && chosen != Filename) {
        try {
            ok = MoveEditedFile(chosen);
            moved = true;
        } catch (const std::exception& error) {
            ReportSaveError(chosen, &error);
            return false;
        }
    } else if (wasNew && Info->DirectEdit) {
        Work.SetFileName(Filename);
        ok = FlushDirectFile();
    } else {
        ok = SaveToFile(chosen);
    }
    if (!ok) {
        return false;
    }
    SetModified(false);
    IsNewFile = false;
    IniWriteString("PATHS", "WAVE", ExtractPathPart(chosen));
    if (wasNew && !moved && oldName != chosen) {
        std::error_code ignored;
        fs::remove(ReplaceFileExt(oldName, ".wgxf"), ignored);
        fs::remove(oldName, ignored);
    }
    Filename = chosen;
    if (!Info->DirectEdit) {
        DiskMatchesWork = !SaveClipped;
    }
    if (OnAfterSave) {
        OnAfterSave(*this);
    }
    FileChanged();
    return true;
}

bool TWaveFileObject::SaveModified() {
    if (!Modified) {
        return true;
    }
    switch (AskYesNoCancel("Save changes to \"" + Filename + "\" ?")) {
    case TYesNoCancel::Yes:
        return SaveAudio(false);
    case TYesNoCancel::No:
        DeleteGraphicCache();
        return true;
    default:
        return false;
    }
}

bool TWaveFileObject::AskSaveChanges() {
    if (!Modified) {
        return true;
    }
    switch (AskYesNoCancel("Save changes?")) {
    case TYesNoCancel::Yes:
        return SaveAudio(false);
    case TYesNoCancel::No:
        return true;
    default:
        return false;
    }
}

std::string TWaveFileObject::GetDefaultSaveName() const {
    std::string folder = IniReadString("PATHS", "WAVE", gAppDir);
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder + fs::path(Filename).filename().string();
}

bool TWaveFileObject::FlushDirectFile() {
    if (!Info->DirectEdit) {
        return true;
    }
    return TellFileErrors([&] { return RewriteDirectFile(); });
}

bool TWaveFileObject::RewriteDirectFile() {
    TUpdateScope update(*this);
    return ChangeClosedFile([&] { Info->RewriteChunksInPlace(); });
}

// The converted file takes the chunks round the data before it replaces the file, so that the
// file is whole the moment it is replaced.
bool TWaveFileObject::ReplaceDirectFile(const std::string& source, const std::string& target) {
    const TErrorsAsOne told;
    TUpdateScope update(*this);
    const bool wasOpen = Work.IsOpen();
    bool ok = false;
    try {
        ok = ChangeClosedFile([&] {
            Info->CopyChunksInto(source);
            ReplaceFileWith(source, target);
        });
    } catch (const std::exception& error) {
        ReportSaveError(target, &error);
    }
    if (!wasOpen) {
        CloseWorkStream();
    }
    return ok;
}

void TWaveFileObject::DeleteGraphicCache() {
    if (GraphicBuilt && !Info->DirectEdit) {
        std::error_code ignored;
        fs::remove(GraphicCacheName(), ignored);
    }
}
