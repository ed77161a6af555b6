#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "audiofile/wave_convert.h"
#include "base/file_helpers.h"
#include "base/file_messages.h"
#include "base/folders.h"
#include "base/message_boxes.h"
#include "document/document_dialogs.h"
#include "document/silenced_notice.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"

namespace fs = std::filesystem;

namespace {

void RemoveQuietly(const std::string& name) {
    std::error_code ignored;
    fs::remove(name, ignored);
}

// The work copy's channels and rate in 32-bit floats (bits 32) or 16-bit integers.
WAVEFORMATEX WorkTarget(const WAVEFORMATEX& work, int32_t bits) {
    WAVEFORMATEX target{};
    if (bits == 32) {
        MakeWaveFormatTag(WAVE_FORMAT_IEEE_FLOAT, work.nChannels, static_cast<int>(work.nSamplesPerSec), 32,
                          target);
    } else {
        MakeWaveFormatTag(WAVE_FORMAT_PCM, work.nChannels, static_cast<int>(work.nSamplesPerSec), 16, target);
    }
    return target;
}

// The converted copy takes the old one's place only once it is complete; until then the old copy
// stays as it was, and a failure opens it again before the user is told.
bool ConvertOfflineCopy(TWaveFileObject& document, int32_t bits) {
    const WAVEFORMATEX target = WorkTarget(document.Info->WorkFormat, bits);
    if (SameWaveFormat(target, document.Info->WorkFormat)) {
        return true;
    }
    const int64_t size = document.Work.DataBytes();
    const TSilencedNotice notice = FileCommandNotice();
    TUpdateScope update(document);
    document.CloseWorkStream();
    const std::string converted = GetUniqueFileName("tempWaveXFile", gAudioTempDir, ".wav");
    bool ok = false;
    int64_t silenced = 0;
    std::exception_ptr failure;
    {
        TFileLock lock(document);
        try {
            ok = ConvertWaveFile(document.Work.FileName(), converted, 0, size, document.Info->WorkFormat,
                                 target, true, true, &silenced);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!ok) {
        RemoveQuietly(converted);
        document.OpenWorkStream(false);
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (...) {
                TellCommandFailure();
            }
        } else {
            ShowError("The work copy could not be converted to " + std::to_string(target.wBitsPerSample) +
                      " bits. It is unchanged.");
        }
        return false;
    }
    RemoveQuietly(document.Work.FileName());
    document.Work.SetFileName(converted);
    CopyWaveFormat(target, document.Info->WorkFormat);
    TSilencedNotice::Add(silenced);
    const bool opened = document.OpenWorkStream(true);
    document.StateChanged();
    document.Changed();
    return opened;
}

// In-place editing is turned off while the file is opened again, so that the open makes an
// offline copy of WorkBits; the switches come back however the open ends.
class TInPlaceEditingOff {
public:
    explicit TInPlaceEditingOff(TWaveFileObject& document)
        : document_(document), forceDirect_(document.ForceDirect),
          pcmDirect_(gWaveOptions != nullptr && gWaveOptions->PCMDirect) {
        document_.ForceDirect = false;
        if (gWaveOptions != nullptr) {
            gWaveOptions->PCMDirect = false;
        }
    }
    ~TInPlaceEditingOff() {
        document_.ForceDirect = forceDirect_;
        if (gWaveOptions != nullptr) {
            gWaveOptions->PCMDirect = pcmDirect_;
        }
    }
    TInPlaceEditingOff(const TInPlaceEditingOff&) = delete;
    TInPlaceEditingOff& operator=(const TInPlaceEditingOff&) = delete;

private:
    TWaveFileObject& document_;
    bool forceDirect_;
    bool pcmDirect_;
};

// A failed open leaves the document on the file as it was, and with the bits it had.
bool ReopenAsOfflineCopy(TWaveFileObject& document, int32_t bits) {
    if (!document.AskSaveChanges()) {
        return false;
    }
    const int32_t previousBits = document.WorkBits;
    document.WorkBits = bits >= 0 ? bits : (gWaveOptions != nullptr ? gWaveOptions->OfflineBits : 0);
    bool ok = false;
    {
        TInPlaceEditingOff offline(document);
        ok = document.OpenFile(document.Filename);
    }
    if (!ok) {
        document.WorkBits = previousBits;
    }
    document.InvalidateGraphicData();
    document.Changed();
    return ok;
}

// Keeps a loaded effect while the work copy is opened again, which would otherwise free it.
class TEffectHold {
public:
    explicit TEffectHold(TWaveFileObject& document) : document_(document) { ++document_.EffectHoldCount; }
    ~TEffectHold() { --document_.EffectHoldCount; }
    TEffectHold(const TEffectHold&) = delete;
    TEffectHold& operator=(const TEffectHold&) = delete;

private:
    TWaveFileObject& document_;
};

// Opening the work copy again clears the selection: it comes back.
void ChangeWorkBitsKeepingSelection(TWaveFileObject& document, int32_t bits) {
    const int64_t start = document.LoopStart;
    const int64_t end = document.LoopEnd;
    {
        TEffectHold hold(document);
        document.ChangeWorkBits(bits);
    }
    document.SetLoop(start, end);
}

void ForceOffline(TWaveFileObject& document, const std::string& question, int32_t bits) {
    if (!AskYesNo(question)) {
        return;
    }
    ChangeWorkBitsKeepingSelection(document, bits);
    document.Changed();
}

} // namespace

bool TWaveFileObject::ChangeWorkBits(int32_t bits) {
    return Info->DirectEdit ? ReopenAsOfflineCopy(*this, bits) : ConvertOfflineCopy(*this, bits);
}

void TWaveFileObject::ForceOfflineCommand() {
    ForceOffline(*this, "Go to offline edit mode?", -1);
}

void TWaveFileObject::ForceOffline32Command() {
    ForceOffline(*this, "Go to offline 32 bit edit mode?", 32);
}

void TWaveFileObject::ApplyEffectCommand() {
    const WAVEFORMATEX& work = Info->WorkFormat;
    if (work.wFormatTag != WAVE_FORMAT_IEEE_FLOAT || work.wBitsPerSample != 32) {
        switch (AskYesNoCancel(
            "That command works best when the file is edited in 32 bit float format. Convert now?")) {
        case TYesNoCancel::Cancel:
            return;
        case TYesNoCancel::Yes:
            ChangeWorkBitsKeepingSelection(*this, 32);
            break;
        case TYesNoCancel::No:
            break;
        }
    }
    ApplyEffect();
}
