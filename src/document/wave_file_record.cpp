#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "audiofile/wave_file_stream.h"
#include "audiofile/xs_disk_wave_file.h"
#include "base/file_helpers.h"
#include "base/file_messages.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "base/progress.h"
#include "document/document_dialogs.h"
#include "document/undo_info.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"

namespace fs = std::filesystem;

namespace {

constexpr char kRecordSection[] = "WaveRecording";

TXSWaveBlock TakeBlock(const TSPAudioBlock& block) {
    return {block.Data, block.Count, block.Size, block.Format};
}

// A take that could not go into its document is the recording's only copy: it moves out of the
// temporary folder, which is emptied whenever the program starts and ends, into the audio work
// folder, under a name of its own that replaces no file there. Answers where it is kept, in words.
std::string KeepTake(std::string& take) {
    std::string kept;
    try {
        kept = GetUniqueFileName("RecordTake", gAudioWorkDir, ".wav");
        ReplaceFileWith(take, kept);
        take = kept;
        return "it is kept as " + kept + ".";
    } catch (const std::exception&) {
        if (!kept.empty()) {
            std::error_code ignored;
            fs::remove(kept, ignored);
        }
    }
    return "it is kept as " + take + " only until Sonwick ends: copy it elsewhere before then.";
}

} // namespace

void TWaveFileObject::StartRecording() {
    if (RecordRunning) {
        StopRecording();
    }
    FreeTakeFile();
    if (!ExecuteRecordDialog()) {
        return;
    }
    // Everything the input thread needs is read here: it reads no settings of its own.
    fTakeSettings = {static_cast<int16_t>(IniReadInteger(kRecordSection, "Channels", 0)),
                     static_cast<int16_t>(IniReadInteger(kRecordSection, "Bits", 0)), gAudioTempDir};
    fRecordFault = rfNone;
    if (!Recorder->Active) {
        Recorder->SetSourceIndex(IniReadInteger(kRecordSection, "Source", 0));
    }
    Recorder->SetActive(true);
    RecordRunning = true;
}

bool TWaveFileObject::ExecuteRecordDialog() {
    return ShowWaveRecordingDialog();
}

void TWaveFileObject::RecordCallback(TSPAudioBlock& block) {
    if (!Destroying) {
        RecordBlock(block);
    }
}

void TWaveFileObject::RecordBlock(TSPAudioBlock& block) {
    if (!Recording || Paused || fRecordFault != rfNone) {
        return;
    }
    if (TakeFile == nullptr) {
        CreateTakeFile(block);
    }
    TXSDiskWaveFile* take = TakeFile;
    if (take == nullptr || !take->Started()) {
        return;
    }
    if (!take->WriteBlock(TakeBlock(block))) {
        SetRecordFault(take->SizeLimitReached() ? rfSizeLimit : rfWrite);
    }
}

// The first block: the only one on which the input thread allocates. A take that cannot be
// created stays without a file, and the window thread hears of it.
void TWaveFileObject::CreateTakeFile(TSPAudioBlock& block) {
    if (TakeFile != nullptr) {
        return;
    }
    try {
        auto take = std::make_unique<TXSDiskWaveFile>();
        const uint8_t channelMode =
            Recorder->SourceIndex == TDSECustomRecorder::kEngineInput ? 0 : Recorder->Source.Channel;
        take->SetupFormat(fTakeSettings.Channels, channelMode, fTakeSettings.Bits, TakeBlock(block));
        TakeFile = take.release();
        TakeFile.load()->SetTakeFolder(fTakeSettings.Folder);
        TakeFile.load()->StartNew();
    } catch (...) {
        SetRecordFault(rfCreate);
    }
}

void TWaveFileObject::SetRecordFault(TRecordFault fault) {
    uint8_t none = rfNone;
    if (fRecordFault.compare_exchange_strong(none, fault)) {
        PostRequest(rqEndOfPlay);
    }
}

void TWaveFileObject::FreeTakeFile() {
    delete TakeFile.exchange(nullptr);
}

int64_t TWaveFileObject::RecordedBytes() const {
    const TXSDiskWaveFile* take = TakeFile;
    return take != nullptr ? take->GetBytesWritten() : 0;
}

void TWaveFileObject::ReportRecordFault() {
    switch (fRecordFault.exchange(rfNone)) {
    case rfCreate:
        ShowError("Cannot record: the recording file could not be created in " + fTakeSettings.Folder + ".");
        break;
    case rfWrite:
        ShowError("Recording stopped: the recording file could not be written (is the disk full?). What was "
                  "recorded until then is kept.");
        break;
    case rfSizeLimit:
        ShowError("Recording stopped: the recording has reached the largest size a WAV file can hold. What "
                  "was recorded until then is kept.");
        break;
    default:
        break;
    }
}

// The recorder is deactivated first: it returns when no block is being appended any more, so the
// take belongs to the window thread from then on.
void TWaveFileObject::StopRecording() {
    if (!RecordRunning) {
        return;
    }
    Recording = false;
    RecordRunning = false;
    Recorder->SetActive(false);
    ReportRecordFault();
    TXSDiskWaveFile* take = TakeFile;
    if (take == nullptr || !take->Started()) {
        FreeTakeFile();
        return;
    }
    const bool intoNew = IsNewFile && !Modified;
    bool normalize = false;
    if (intoNew || ShowStopRecordDialog(normalize)) {
        take->Finish(take->FileName);
        ShowProgress(0, "Done Recording", "Done Recording", "", 100);
        bool merged = false;
        {
            // A merge refused (a full disk) keeps the take, the recording's only copy, and says where.
            const TErrorsAsOne told;
            try {
                merged = MergeTake(normalize, intoNew);
            } catch (const std::exception& error) {
                ShowFileError(error);
            }
            std::error_code error;
            if (!merged && fs::exists(take->FileName, error)) {
                ShowError((intoNew ? "Cannot open the recording: "
                                   : "The recording could not be put into the document: ") +
                          KeepTake(take->FileName));
            }
        }
        HideProgress();
        DataChanged(merged);
    } else {
        take->Discard();
    }
    FreeTakeFile();
}

// Renames the document's file (the take it was opened from) over name; a file edited in place is
// let go meanwhile. False leaves it under its own name.
bool TWaveFileObject::MoveTakeTo(const std::string& name) {
    const bool inPlace = Info->DirectEdit;
    if (inPlace) {
        CloseWorkStream();
    }
    std::error_code error;
    fs::rename(Filename, name, error);
    if (!error) {
        Filename = name;
        if (inPlace) {
            Work.SetFileName(name);
        }
    }
    if (inPlace) {
        OpenWorkStream(true);
    }
    return !error;
}

bool TWaveFileObject::MergeTake(bool normalize, bool intoNew) {
    TXSDiskWaveFile& take = *TakeFile.load();
    TUpdateScope update(*this);
    std::error_code error;
    if (intoNew) {
        // The take is opened first: when it cannot be, the document keeps its empty file and the
        // take stays where it is.
        const std::string emptyFile = Filename;
        if (!TellFileErrors([&] { return OpenFile(take.FileName); })) {
            return false;
        }
        take.FileName.clear();
        // The document holds the take now: it moves to the empty file's name, so that the document
        // stays the one it was.
        if (Filename != emptyFile) {
            MoveTakeTo(emptyFile);
        }
        IsNewFile = true;
        SetModified(true);
        return true;
    }
    const uint8_t mode = gWaveOptions != nullptr ? gWaveOptions->RecordMode : uint8_t{pmInsert};
    if (!fs::exists(take.FileName, error) || mode > pmMix) {
        return false;
    }
    const bool undoEnabled = gWaveOptions != nullptr && gWaveOptions->AudioUndoEnabled;
    auto step = undoEnabled ? BeginUndoStep("Record", ukPaste) : nullptr;
    const uint64_t audio = AudioChanges;
    if (!PasteFile(take.FileName,
                   {GetEditPosition(), static_cast<TPasteMode>(mode), normalize, step.get()})) {
        // A merge that failed and could not be taken back keeps its step: Undo gives the document
        // back. The take stays, the recording's only whole copy.
        if (AudioChanges != audio) {
            PushUndoStep(std::move(step));
        }
        return false;
    }
    PushUndoStep(std::move(step));
    // The take now lives in the document.
    take.Discard();
    return true;
}
