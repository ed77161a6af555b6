#include "document/undo_info.h"
#include "document/wave_file_object.h"
#include "shell/core/message_boxes.h"

// Both info streams begin with the kind and the selection; a delete or cut also keeps a copy
// of the selection in undo data 0. Nothing (and no step) when that copy could not be written.
std::unique_ptr<TUndoRedo> TWaveFileObject::BeginUndoStep(const std::string& name, int16_t kind) {
    auto step =
        UndoManager->NewStep(name, kind, this, [this](TUndoRedo& s, bool undo) { ApplyUndoStep(s, undo); });
    for (TUndoStream* info : {step->UndoInfo.get(), step->RedoInfo.get()}) {
        info->Write(&kind, 2);
        WriteUndoFrame(*info, LoopStart);
        WriteUndoFrame(*info, LoopEnd);
    }
    if ((kind == ukDelete || kind == ukCut) &&
        !CopyRangeToStream(*step->DataStreams[TUndoRedo::UndoData0], LoopStart, LoopEnd)) {
        ShowError("Error writing undo data. Disk full?");
        return nullptr;
    }
    if (kind == ukDelete) {
        Info->WriteSamplerChunk(*step->DataStreams[TUndoRedo::UndoData1]);
    }
    return step;
}

void TWaveFileObject::PushUndoStep(std::unique_ptr<TUndoRedo> step) {
    if (step) {
        UndoManager->Push(std::move(step));
        StateChanged();
    }
}

void TWaveFileObject::ApplyUndoStep(TUndoRedo& step, bool undo) {
    TUpdateScope update(*this);
    TUndoStream& info = undo ? *step.UndoInfo : *step.RedoInfo;
    info.Seek(0, 0);
    int16_t kind = 0;
    info.Read(&kind, 2);
    const int64_t start = ReadUndoFrame(info);
    const int64_t end = ReadUndoFrame(info);
    const std::string& undoData = step.DataFiles[TUndoRedo::UndoData0];
    switch (kind) {
    case ukPaste: {
        uint8_t mode = 0;
        info.Read(&mode, 1);
        const int64_t pasteStart = ReadUndoFrame(info);
        const int64_t pasteEnd = ReadUndoFrame(info);
        step.CloseDataStreams();
        if (undo) {
            DeleteRange(pasteStart, pasteEnd, false);
            if (mode != pmInsert) {
                PasteFile(undoData, {pasteStart});
            }
        } else {
            if (mode != pmInsert) {
                DeleteRange(pasteStart, pasteEnd, false);
            }
            PasteFile(step.DataFiles[TUndoRedo::RedoData0], {pasteStart});
        }
        break;
    }
    case ukDelete:
    case ukCut:
        step.CloseDataStreams();
        if (undo) {
            PasteFile(undoData, {start});
            if (kind == ukDelete) {
                TWaveFileStream sampler(step.DataFiles[TUndoRedo::UndoData1], fmOpenReadWriteShared);
                Info->ReadSamplerChunk(sampler);
                FlushDirectFile(false);
                DataChanged(true);
            }
        } else if (DeleteRange(start, end, kind == ukDelete)) {
            DataChanged(true);
        }
        break;
    default:
        break;
    }
}
