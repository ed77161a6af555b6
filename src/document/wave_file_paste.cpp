#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

#include "audiofile/finite_samples.h"
#include "audiofile/riff_limit.h"
#include "audiofile/sample_convert.h"
#include "audiofile/wave_convert.h"
#include "base/file_helpers.h"
#include "base/file_messages.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "base/progress.h"
#include "document/document_dialogs.h"
#include "document/sample_codec.h"
#include "document/sample_processor.h"
#include "document/silenced_notice.h"
#include "document/undo_info.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"

namespace fs = std::filesystem;

namespace {

void RemovePastedQuietly(const std::string& name) {
    std::error_code ignored;
    fs::remove(name, ignored);
}

// The source converted to the work format, removed however the paste ends.
struct TConvertedSource {
    std::string name;
    TConvertedSource() = default;
    TConvertedSource(const TConvertedSource&) = delete;
    TConvertedSource& operator=(const TConvertedSource&) = delete;
    ~TConvertedSource() {
        if (!name.empty()) {
            RemovePastedQuietly(name);
        }
    }
};

// What a paste found before it changed the document.
struct TPastedDocument {
    uint64_t AudioChanges = 0;
    bool Modified = false;
    bool EverModified = false;
    int64_t Length = 0;
};

// A paste's source is a file of the program's own (the clipboard, a take, an effect's result, an
// undo copy): one that does not open is an error of the paste, told as one with what the caller
// adds to it, such as where a take that could not be merged is kept. The info is left unopened.
void OpenSource(TAudioFileInfo& source, const std::string& fileName) {
    try {
        source.Open(fileName);
    } catch (const std::exception& error) {
        ShowFileErrorCauses(error);
        ShowError(error.what());
    }
}

void WritePasteInfo(TUndoStream& stream, TPasteMode mode, int64_t start, int64_t end) {
    const uint8_t byte = mode;
    stream.Write(&byte, 1);
    WriteUndoFrame(stream, start);
    WriteUndoFrame(stream, end);
}

// A source that differs from the work format only in its sample size or kind (the float result
// of an effect put over a selection of a 16-bit document) is converted block by block on its way
// over the frames it replaces or mixes with, rather than into a whole converted copy that is then
// copied in again. An insert converts the whole source first, so that a disk too full for it is
// found before the document grows.
bool ConvertOnTheWay(const WAVEFORMATEX& source, const WAVEFORMATEX& work, TPasteMode mode) {
    if (mode == pmInsert) {
        return false;
    }
    const auto plain = [](const WAVEFORMATEX& f) {
        const int bits = f.wBitsPerSample;
        return (bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
               (f.wFormatTag == WAVE_FORMAT_PCM || f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT);
    };
    return plain(source) && plain(work) && source.nChannels == work.nChannels &&
           source.nSamplesPerSec == work.nSamplesPerSec;
}

// Whether a file edited in place holds its audio converted to format as a WAV file: false after
// the user was told why not. A work copy holds any length.
bool ConversionFits(TWaveFileObject& d, const WAVEFORMATEX& format) {
    return !d.Info->DirectEdit || TellFileErrors([&] {
        d.Info->CheckWaveFits(ConvertedDataBytes(d.Info->DataSize, d.Info->WorkFormat, format), true);
        return true;
    });
}

} // namespace

// Moves the source's samples (in sourceFormat) into the document at position as the work
// format, whole frames a large block at a time (a small one costs a call for every few kilobytes
// of a selection of minutes); bytes counts the work format's bytes. A float sample that is not
// finite is converted as silence. Stops at the first read or write error and reports it once.
bool TWaveFileObject::CopySourceInto(TWaveFileStream& source, int64_t sourceStart,
                                     const WAVEFORMATEX& sourceFormat, int64_t bytes, int64_t position,
                                     TPasteMode mode, const WAVEFORMATEX& format) {
    constexpr int64_t kBlockFrames = 65536;
    const int64_t align = std::max<int64_t>(format.nBlockAlign, 1);
    const int64_t sourceAlign = std::max<int64_t>(sourceFormat.nBlockAlign, 1);
    const bool convert = !SameWaveFormat(sourceFormat, format);
    const int64_t block = kBlockFrames * align;
    std::vector<uint8_t> data(static_cast<size_t>(block));
    std::vector<uint8_t> mixed(static_cast<size_t>(block));
    // Kept in floats, so that float samples are read as such.
    std::vector<float> original(convert ? static_cast<size_t>(kBlockFrames * sourceAlign + 3) / 4 : 0);
    TFileLock lock(*this);
    for (int64_t done = 0; done < bytes;) {
        const int64_t n = std::min(block, bytes - done);
        const int64_t sourceBytes = convert ? n / align * sourceAlign : n;
        uint8_t* read = convert ? reinterpret_cast<uint8_t*>(original.data()) : data.data();
        source.Seek(sourceStart + done / align * sourceAlign, 0);
        if (source.Read(read, sourceBytes) < sourceBytes) {
            ShowError("ERROR :- Pasting Data . (READ)");
            return false;
        }
        if (convert) {
            TSilencedNotice::Add(SilenceNonFiniteSamples(original.data(), sourceBytes, sourceFormat));
            ConvertBits(read, data.data(), sourceFormat, format, static_cast<size_t>(sourceBytes));
        }
        if (mode == pmMix) {
            std::fill(mixed.begin(), mixed.end(), format.wBitsPerSample == 8 ? 128 : 0);
            Work.ReadAt(mixed.data(), n, position + done);
            TSilencedNotice::Add(MixPCMBuffers(data.data(), mixed.data(), format, n));
        }
        if (WriteAt(data.data(), n, position + done) < n) {
            ShowError(WriteFailure("ERROR :- Pasting Data . (WRITE)"));
            return false;
        }
        done += n;
        UpdateProgress(static_cast<int>(done * 100 / bytes), mode == pmMix ? "Pasting" : "Pasting...");
    }
    return true;
}

bool TWaveFileObject::PasteFile(const std::string& fileName, const TPasteFileOptions& options,
                                TFrameRange* pasted) {
    const TPasteMode mode = options.Mode;
    TUndoRedo* undo = options.Undo;
    std::error_code ec;
    if (!fs::exists(fileName, ec)) {
        return false;
    }
    const TSilencedNotice notice("", "The paste");
    // A source that fails and what its failure takes back are told as one.
    const TErrorsAsOne told;
    TUpdateScope update(*this);
    if (options.Normalize) {
        NormalizeXWaveFile(fileName);
    }
    auto source = std::make_unique<TAudioFileInfo>();
    OpenSource(*source, fileName);
    if (!source->Opened || !source->CanEditDirect) {
        return false;
    }
    if (source->Reader) {
        source->Reader->Close();
    }
    TConvertedSource converted;
    if (!SameWaveFormat(source->FileFormat, Info->WorkFormat) &&
        !ConvertOnTheWay(source->FileFormat, Info->WorkFormat, mode)) {
        // The converted copy is a WAV file: one too long for it is refused before it is written.
        if (!TellFileErrors([&] {
                const int64_t bytes =
                    ConvertedDataBytes(source->DataSize, source->FileFormat, Info->WorkFormat);
                CheckRiffFits(WaveFileBytes(kRiffHeaderSize, bytes),
                              "converted to the document's format as a WAV file, the pasted audio",
                              "The paste cannot be made: ");
                return true;
            })) {
            return false;
        }
        converted.name = GetUniqueFileName("tempPaster", gAudioTempDir, ".wav");
        ShowProgress(0, "Working", "Pasting Data", "", 1000);
        int64_t silenced = 0;
        const bool ok = TellFileErrors([&] {
            return ConvertWaveFile(fileName, converted.name, source->DataStart, source->DataEnd,
                                   source->FileFormat, Info->WorkFormat, false, false, &silenced);
        });
        TSilencedNotice::Add(silenced);
        HideProgress();
        source = std::make_unique<TAudioFileInfo>();
        if (ok) {
            OpenSource(*source, converted.name);
        }
        if (!source->Opened) {
            ShowError("Error converting to destination format during paste!");
            return false;
        }
        if (source->Reader) {
            source->Reader->Close();
        }
    }
    WAVEFORMATEX sourceFormat{};
    CopyWaveFormat(converted.name.empty() ? source->FileFormat : Info->WorkFormat, sourceFormat);
    const int64_t frame = std::clamp<int64_t>(options.Frame, 0, LengthInFrames());
    const int64_t frames = source->DataSize / std::max<int>(sourceFormat.nBlockAlign, 1);
    const int64_t bytes = frames * Info->WorkFormat.nBlockAlign;
    if (!FileHolds(mode == pmInsert ? LengthInFrames() + frames
                                    : std::max(LengthInFrames(), frame + frames))) {
        return false;
    }

    if (undo != nullptr) {
        WritePasteInfo(*undo->UndoInfo, mode, frame, frame + frames);
        if (mode != pmInsert &&
            !CopyRangeToStream(*undo->DataStreams[TUndoRedo::UndoData0], frame, frame + frames)) {
            ShowError("Error writing undo data. Disk full?");
            return false;
        }
    }
    const TPastedDocument before{AudioChanges, Modified, EverModified, LengthInFrames()};
    bool ok = true;
    // A file edited in place takes an inserted source into the new version of it that replaces it.
    bool copied = false;
    // The room of every byte the paste writes over is taken before one is written.
    if (mode != pmInsert) {
        const int64_t excess = (frame + frames - LengthInFrames()) * Info->WorkFormat.nBlockAlign;
        if (excess > 0) {
            ok = AppendSilence(excess, frame);
            FileChanged();
        } else {
            ok = RoomForFrames(frame, frame + frames);
        }
    } else if (frames > 0 && Info->DirectEdit) {
        RebuildInPlace({OwnFrames(0, frame), TFilePiece::Bytes(source->DataStart, bytes, source->FileName),
                        OwnFrames(frame, LengthInFrames())},
                       frame);
        copied = true;
    } else if (frames > 0) {
        ok = InsertSpace(frame, frame + frames, true);
    }
    // Refused room (a full disk) leaves the document as it was; from here on it changes.
    const bool changes = ok;
    ShowProgress(0, "Working", "Pasting Data", "", 1000);
    if (ok && !copied) {
        ok = TellFileErrors([&] {
            TWaveFileStream stream(source->FileName, fmOpenReadDenyWrite);
            return CopySourceInto(stream, source->DataStart, sourceFormat, bytes, Work.FramePosition(frame),
                                  mode, Info->WorkFormat);
        });
    }
    // A source that could not be read whole takes back what the paste did, as far as it can; what
    // cannot be is left to the undo record, which its caller keeps.
    const bool putBack = changes && !ok && PutBackPasted(mode, frame, frames, before.Length, undo);
    if (changes && !ok && !putBack && undo != nullptr) {
        const std::string edit = undo->Name == "Record" ? "recording" : "paste";
        ShowError("The document could not be put back as it was before the " + edit + ". Undo " + undo->Name +
                  " puts it back.");
    }
    HideProgress();
    if (pasted != nullptr) {
        *pasted = {frame, frame + frames};
    }
    if (undo != nullptr) {
        WritePasteInfo(*undo->RedoInfo, mode, frame, frame + frames);
    }
    source.reset();
    if (putBack) {
        AudioChanges = before.AudioChanges;
        Modified = before.Modified;
        EverModified = before.EverModified;
    }
    FileChanged();
    if (changes && !putBack) {
        SetModified(true);
    }
    return ok;
}

bool TWaveFileObject::PutBackPasted(TPasteMode mode, int64_t frame, int64_t frames, int64_t length,
                                    TUndoRedo* undo) {
    if (mode == pmInsert) {
        return TellFileErrors([&] { return DeleteRange(frame, frame + frames, false); });
    }
    if (undo == nullptr) {
        return false;
    }
    TWaveFileStream& copy = *undo->DataStreams[TUndoRedo::UndoData0];
    const int64_t bytes =
        std::min((length - frame) * Info->WorkFormat.nBlockAlign, copy.Size() - int64_t{kRiffHeaderSize});
    return TellFileErrors([&] {
        return CopySourceInto(copy, kRiffHeaderSize, Info->WorkFormat, bytes, Work.FramePosition(frame),
                              pmReplace, Info->WorkFormat) &&
               DeleteRange(length, LengthInFrames(), false);
    });
}

bool TWaveFileObject::PasteClipboard(int64_t frame) {
    TPasteOptions options;
    options.Mode = gWaveOptions != nullptr ? gWaveOptions->RecordMode : 0;
    if (!ShowPasteOptionsDialog(options)) {
        return false;
    }
    const bool undoEnabled = gWaveOptions != nullptr && gWaveOptions->AudioUndoEnabled;
    auto step = undoEnabled ? BeginUndoStep("Paste", ukPaste) : nullptr;
    const auto mode = static_cast<TPasteMode>(std::clamp(options.Mode, 0, 2));
    const uint64_t audio = AudioChanges;
    const bool pasted = PasteFile(gClipWaveFile, {frame, mode, options.Normalize, step.get()});
    // A paste that failed and could not be taken back keeps its step: Undo gives the document back.
    if (pasted || AudioChanges != audio) {
        PushUndoStep(std::move(step));
    }
    return pasted;
}

int64_t TWaveFileObject::GetEditPosition() const {
    if (IniReadInteger("SonwikOptions", "EDITPOS", 0) != 0) {
        return LoopStart;
    }
    return static_cast<int64_t>(std::nearbyint(PlayPosition));
}

bool TWaveFileObject::ConvertFormat(const WAVEFORMATEX& format) {
    if (SameWaveFormat(format, Info->WorkFormat)) {
        return true;
    }
    if (!ConversionFits(*this, format)) {
        return false;
    }
    const TSilencedNotice notice = FileCommandNotice();
    TUpdateScope update(*this);
    CloseWorkStream();
    bool ok = false;
    int64_t silenced = 0;
    {
        TFileLock lock(*this);
        if (Info->DirectEdit) {
            const std::string temp = GetUniqueFileName("temp", gAudioTempDir, ".wav");
            ok = TellFileErrors([&] {
                return ConvertWaveFile(Work.FileName(), temp, Info->DataStart,
                                       Info->DataStart + Info->DataSize, Info->WorkFormat, format, true,
                                       false, &silenced);
            });
            ok = ok && ReplaceDirectFile(temp, Filename);
            RemovePastedQuietly(temp);
        } else {
            // Straight into a raw file that takes the work copy's place only when it is complete.
            ok = TellFileErrors([&] {
                return ConvertWaveFile(Work.FileName(), Work.FileName(), 0, Info->DataSize, Info->WorkFormat,
                                       format, true, true, &silenced);
            });
            if (ok) {
                CopyWaveFormat(format, Info->WorkFormat);
                CopyWaveFormat(format, Info->FileFormat);
            }
        }
        DiskMatchesWork = false;
    }
    std::error_code ec;
    if (fs::exists(Work.FileName(), ec)) {
        OpenWorkStream(true);
    } else {
        TWaveFileStream created(Work.FileName(), fmCreate);
        OpenWorkStream(true);
    }
    if (ok) {
        TSilencedNotice::Add(silenced);
        FileChanged();
    }
    return ok;
}

bool TWaveFileObject::ConfirmNoUndo() {
    if (gWaveOptions != nullptr && gWaveOptions->AudioUndoEnabled) {
        return AskYesNo("No Undo for that function. Continue?");
    }
    return true;
}

bool TWaveFileObject::ConvertFormatDialog() {
    const TSilencedNotice notice = FileCommandNotice();
    TUpdateScope update(*this);
    WAVEFORMATEX format = Info->FileFormat;
    if (!ShowConvertFormatDialog(format) || !ConversionFits(*this, format) || !ConfirmNoUndo()) {
        return false;
    }
    UndoManager->Clear();
    const bool ok = ConvertFormat(format);
    DataChanged(ok);
    return ok;
}
