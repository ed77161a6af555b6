#include <algorithm>
#include <cctype>

#include "document/undo_info.h"
#include "document/wave_file_object.h"
#include "platform/dsp_lock.h"
#include "shell/core/message_boxes.h"
#include "shell/options/wave_options.h"

// The busy lock counts nested stream accesses of an edit. Readers outside an edit (drawing, the
// play window) test FileBusy and back off instead of waiting; the count changes only under the
// DSP lock, which the audio thread holds while it renders.
void TWaveFileObject::LockFile() {
    EnterDspLock();
    ++BusyCount;
    LeaveDspLock();
}

void TWaveFileObject::UnlockFile() {
    EnterDspLock();
    --BusyCount;
    LeaveDspLock();
}

void TWaveFileObject::BeginUpdate() {
    ++UpdateCount;
    ++GraphicUpdateCount;
}

void TWaveFileObject::EndUpdate(bool keepGraphic) {
    --UpdateCount;
    --GraphicUpdateCount;
    if (GraphicUpdateCount == 0) {
        if (keepGraphic) {
            GraphicInvalid = false;
        }
        BuildGraphicData();
        PostRequest(rqRefresh);
    }
}

void TWaveFileObject::InvalidateGraphicData() {
    GraphicInvalid = true;
    if (GraphicUpdateCount == 0) {
        BuildGraphicData();
    }
}

void TWaveFileObject::Changed() {
    NotifyViews(WM_WAVEFILE_CHANGE);
}

void TWaveFileObject::OrderSelection() {
    if (LoopEnd < LoopStart) {
        std::swap(LoopStart, LoopEnd);
    }
}

void TWaveFileObject::SelectionChanged() {
    OrderSelection();
    NotifyViews(WM_WAVEFILE_SELCHANGE);
}

void TWaveFileObject::SelectAll() {
    LoopStart = 0;
    LoopEnd = LengthInFrames();
    SelectionChanged();
}

void TWaveFileObject::PostRequest(TWaveFileRequest code) {
    PostbackCall(code, nullptr, PostbackHandler(), 0, 0);
}

// A request that changes the data is refused while another command is running: it would
// otherwise run inside that edit (a progress dialog pumps the message queue).
void TWaveFileObject::HandlePostback(const TPostbackRecord& record) {
    const int code = record.RequestCode;
    const bool edits = code != rqEndOfPlay && code != rqRefresh;
    if (edits && (UpdateCount > 0 || FileBusy())) {
        return;
    }
    RunRequest(code);
}

// An edit whose undo step could not be recorded is not run: it could not be taken back.
void TWaveFileObject::RunRequest(int code) {
    const bool undoEnabled = gWaveOptions != nullptr && gWaveOptions->AudioUndoEnabled;
    switch (code) {
    case rqPaste:
        PasteClipboard(GetEditPosition());
        break;
    case rqRevert:
        if (AskYesNo("Undo all/revert?")) {
            Revert();
        }
        break;
    case rqCut: {
        auto step = undoEnabled ? BeginUndoStep("Cut", ukCut) : nullptr;
        if ((step || !undoEnabled) && Cut(LoopStart, LoopEnd)) {
            PushUndoStep(std::move(step));
        }
        break;
    }
    case rqCopy:
        CopyToClipboard(LoopStart, LoopEnd);
        break;
    case rqDelete: {
        auto step = undoEnabled ? BeginUndoStep("Delete", ukDelete) : nullptr;
        if ((step || !undoEnabled) && DeleteFrames(LoopStart, LoopEnd, true)) {
            PushUndoStep(std::move(step));
            Changed();
        }
        break;
    }
    case rqEndOfPlay:
        SetPlaying(false);
        SetRecording(false);
        EnterDspLock();
        if (PlayPosition >= static_cast<double>(LengthInFrames() - 1)) {
            PlayPosition = 0;
        }
        LeaveDspLock();
        StateChanged();
        break;
    case rqRefresh:
        Changed();
        break;
    case rqUndo:
        if (UndoManager->CanUndo()) {
            UndoManager->Undo();
            StateChanged();
        }
        break;
    case rqRedo:
        if (UndoManager->CanRedo()) {
            UndoManager->Redo();
            StateChanged();
        }
        break;
    case rqCopyToFile:
        CopyToFile();
        break;
    case rqCopyToNew:
        CopyToNew();
        break;
    default:
        break;
    }
}

void TWaveFileObject::ExecuteCommand(const std::string& name) {
    std::string command = name;
    std::transform(command.begin(), command.end(), command.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!CanEdit()) {
        return;
    }
    if (command == "cut") {
        CutRequest();
    } else if (command == "copy") {
        CopyRequest();
    } else if (command == "paste") {
        PasteRequest();
    } else if (command == "selectall") {
        SelectAll();
    }
}
