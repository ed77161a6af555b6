#include <filesystem>
#include <system_error>
#include <utility>

#include "base/file_helpers.h"
#include "base/file_messages.h"
#include "base/folders.h"
#include "base/message_boxes.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"
#include "platform/file_identity.h"
#include "platform/temp_beside.h"

namespace fs = std::filesystem;

namespace {
void RemoveOpenedQuietly(const std::string& name) {
    std::error_code ignored;
    fs::remove(name, ignored);
}

// The warnings a decode went on past, in the boxes they call for, once it is over.
void TellDecodeWarnings(TAudioStream* reader) {
    if (!reader)
        return;
    for (const auto& warning : std::exchange(reader->Warnings, {})) {
        if (warning.Error)
            ShowError(warning.Text);
        else
            ShowMessage(warning.Text);
    }
}
} // namespace

// The new file is opened (and its work copy made) before the old one is closed, so a failure
// leaves the document as it was, edits and undo steps included.
bool TWaveFileObject::OpenFile(std::string name) {
    TUpdateScope update(*this, true);
    // The file edited in place is held exclusively by the work stream: let it go while the file
    // is read again, and take it back when that fails.
    const bool reopensEditedFile = Work.IsOpen() && Info->DirectEdit && name == Work.FileName();
    if (reopensEditedFile) {
        CloseWorkStream();
    }
    // What a killed program left beside the file is dealt with before the file is read: a change
    // written within it that was interrupted is completed, new versions never finished go.
    TidyBeside(name);
    TidyBeside(TPeakData::CacheName(name), TTargetName::ReplaceName);
    auto info = std::make_unique<TAudioFileInfo>();
    TellFileErrors([&] {
        info->Open(name);
        return true;
    });
    if (!info->Opened) {
        if (reopensEditedFile) {
            OpenWorkStream(false);
        }
        return false;
    }
    ForceDirs(gAppDir + "Work/Wave");
    // A file the user protected against writing is edited in a work copy: it can be read and saved
    // under another name, and its own Save is refused.
    const bool direct = ((gWaveOptions != nullptr && gWaveOptions->PCMDirect) || ForceDirect) &&
                        info->CanEditDirect && !IsReadOnlyFile(name);
    std::string workName = name;
    if (!direct) {
        workName = GetUniqueFileName("tmp_" + ExtractFileTitle(name), gAudioTempDir, ".wav");
        int bits = WorkBits;
        if (bits < 0) {
            bits = gWaveOptions != nullptr ? std::max(gWaveOptions->OfflineBits, 0) : 0;
        }
        const bool converted = TellFileErrors([&] { return info->ConvertToWorkFile(workName, bits); });
        TellDecodeWarnings(info->Reader.get());
        if (!converted) {
            RemoveOpenedQuietly(workName);
            if (reopensEditedFile) {
                OpenWorkStream(false);
            }
            return false;
        }
    }
    info->DirectEdit = direct;
    if (info->Reader) {
        info->Reader->Close();
    }

    const bool otherFile = name != Filename;
    CloseFile();
    Info = std::move(info);
    // The peaks in memory are those of the file that was open, or of its edits: the new file's
    // own are read from its cache or scanned.
    FreeGraphicData();
    Filename = name;
    Work.SetFileName(workName);
    if (!OpenWorkStream(false)) {
        CloseFile();
        return false;
    }
    if (otherFile) {
        IsNewFile = false;
    }
    SetModified(false);
    DiskMatchesWork = true;
    GraphicBuilt = false;
    SetPlayPosition(0);
    SetLoop(0, 0);
    FileChanged();
    return true;
}

bool TWaveFileObject::NewFile(const WAVEFORMATEX* format) {
    WAVEFORMATEX newFormat{};
    CopyWaveFormat(format != nullptr
                       ? *format
                       : (gWaveOptions != nullptr ? gWaveOptions->NewFormat
                                                  : WAVEFORMATEX{1, 2, 44100, 176400, 4, 16, 0}),
                   newFormat);
    TRiffHeader header;
    MakeRiffHeader(newFormat, header);
    SetRiffHeaderSizes(header, 0);
    const std::string name = GetUniqueFileName("Untitled", gAudioTempDir, ".wav");
    bool written = false;
    {
        TWaveFileStream file(name, fmCreate);
        written = file.Write(header.data(), kRiffHeaderSize) == kRiffHeaderSize;
    }
    if (!written || !OpenFile(name)) {
        RemoveOpenedQuietly(name);
        return false;
    }
    IsNewFile = true;
    return true;
}

bool TWaveFileObject::OpenWorkStream(bool reread) {
    TUpdateScope update(*this);
    TFileLock lock(*this);
    Work.Close();
    if (Info->DirectEdit && reread) {
        auto info = std::make_unique<TAudioFileInfo>();
        TellFileErrors([&] {
            info->Open(Filename);
            return true;
        });
        if (!info->Opened) {
            return false;
        }
        info->DirectEdit = true;
        if (info->Reader) {
            info->Reader->Close();
        }
        Info = std::move(info);
    }
    if (!Work.Open()) {
        return false;
    }
    Info->SetDataSize(Work.DataBytes());
    return true;
}

// Whatever happens to the file while it is closed may change any sample: the peaks are all
// scanned again unless the caller knows better.
void TWaveFileObject::CloseWorkStream() {
    TFileLock lock(*this);
    Work.Close();
    Peaks.SetValidFrames(0);
}

// The stream is opened again also when change throws: a failed file operation must not leave
// the document without its data (drawing, playback and saving all read through the stream).
bool TWaveFileObject::ChangeClosedFile(const std::function<void()>& change) {
    CloseWorkStream();
    try {
        change();
    } catch (...) {
        OpenWorkStream(true);
        throw;
    }
    return OpenWorkStream(true);
}

void TWaveFileObject::CloseFile() {
    FreeEffectLoader();
    CloseWorkStream();
    if (!Work.FileName().empty() && Work.FileName() != Filename && !Info->DirectEdit) {
        RemoveOpenedQuietly(Work.FileName());
    }
    Work.SetFileName({});
    Filename.clear();
    UndoManager->Clear();
    Info = std::make_unique<TAudioFileInfo>();
}
