#include <algorithm>
#include <cctype>
#include <exception>

#include "base/file_messages.h"
#include "base/message_boxes.h"
#include "document/edit_commands.h"
#include "document/sample_processor.h"
#include "document/undo_info.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"
#include "platform/dsp_lock.h"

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
        TDspLockGuard lock;
        std::swap(LoopStart, LoopEnd);
    }
}

void TWaveFileObject::SelectionChanged() {
    OrderSelection();
    NotifyViews(WM_WAVEFILE_SELCHANGE);
}

void TWaveFileObject::SelectAll() {
    {
        TDspLockGuard lock;
        LoopStart = 0;
        LoopEnd = LengthInFrames();
    }
    SelectionChanged();
}

void TWaveFileObject::PostRequest(TWaveFileRequest code) {
    PostbackCall(code, nullptr, PostbackHandler(), 0, 0);
}

// A request that changes the data is refused while another command is running: it would
// otherwise run inside that edit (a progress dialog pumps the message queue). A document without
// a file has nothing to edit.
void TWaveFileObject::HandlePostback(const TPostbackRecord& record) {
    const int code = record.RequestCode;
    const bool edits = code != rqEndOfPlay && code != rqRefresh;
    if (edits && (UpdateCount > 0 || FileBusy() || !Info->Opened)) {
        return;
    }
    RunRequest(code);
}

// An edit whose undo step could not be recorded is not run: it could not be taken back. Cut and
// Delete of an empty selection change nothing, and so record nothing.
void TWaveFileObject::RunRequest(int code) {
    const bool undoEnabled = gWaveOptions != nullptr && gWaveOptions->AudioUndoEnabled;
    if ((code == rqCut || code == rqDelete) && std::min(LoopEnd, LengthInFrames()) <= LoopStart) {
        return;
    }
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
    case rqRedo:
        ApplyUndoRequest(code == rqUndo);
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

// A step that could not be applied stays where it is, so that the steps before it still
// describe the audio they were made on. What went wrong is told in one message.
void TWaveFileObject::ApplyUndoRequest(bool undo) {
    if (undo ? !UndoManager->CanUndo() : !UndoManager->CanRedo()) {
        return;
    }
    TUndoRedo* step = UndoManager->GetStep(undo ? UndoManager->Current : UndoManager->Current + 1);
    const std::string name = step != nullptr ? step->Name : "";
    {
        const TErrorsAsOne told;
        bool applied = false;
        try {
            applied = undo ? UndoManager->Undo() : UndoManager->Redo();
        } catch (const std::exception& error) {
            ShowFileError(error);
        }
        if (!applied) {
            ShowError((undo ? "Could not undo " : "Could not redo ") + name + ".");
        }
    }
    StateChanged();
}

// The selection-edge commands run even while playing or recording; the edits only when the
// document can be edited.
void TWaveFileObject::ExecuteCommand(const std::string& name) {
    std::string command = name;
    std::transform(command.begin(), command.end(), command.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool startEdge = command == "lszerocrossback" || command == "lszerocrossfwd";
    if (startEdge || command == "lezerocrossback" || command == "lezerocrossfwd") {
        const bool forward = command.ends_with("fwd");
        TSampleProcessor processor(*this);
        if (startEdge) {
            SetLoopStart(processor.FindZeroCrossing(LoopStart, forward));
        } else {
            SetLoopEnd(processor.FindZeroCrossing(LoopEnd, forward));
        }
        SelectionChanged();
        return;
    }
    if (!CanEdit()) {
        return;
    }
    TEditCommands commands(*this);
    if (command == "cut") {
        CutRequest();
    } else if (command == "copy") {
        CopyRequest();
    } else if (command == "paste") {
        PasteRequest();
    } else if (command == "cropselection") {
        commands.CropCommand();
    } else if (command == "markloop") {
        commands.SaveSampleLoopCommand();
    } else if (command == "fadein") {
        commands.FadeInCommand();
    } else if (command == "fadeout") {
        commands.FadeOutCommand();
    } else if (command == "normalize") {
        commands.NormalizeCommand();
    } else if (command == "selectall") {
        SelectAll();
    }
}
