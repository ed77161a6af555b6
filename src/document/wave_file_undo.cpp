#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "audiofile/wave_file_stream.h"
#include "base/file_messages.h"
#include "base/message_boxes.h"
#include "document/edit_commands.h"
#include "document/insert_wave_file.h"
#include "document/sample_processor.h"
#include "document/undo_info.h"
#include "document/wave_file_object.h"

// Both info streams begin with the kind and the selection; most kinds also keep a copy of the
// audio they change in undo data 0, a delete the sampler chunk in undo data 1. Nothing (and no
// step) when that copy could not be written.
std::unique_ptr<TUndoRedo> TWaveFileObject::NewUndoStep(const std::string& name, int16_t kind) {
    auto step = UndoManager->NewStep(name, kind, this,
                                     [this](TUndoRedo& s, bool undo) { return ApplyUndoStep(s, undo); });
    for (TUndoStream* info : {step->UndoInfo.get(), step->RedoInfo.get()}) {
        info->Write(&kind, 2);
        WriteUndoFrame(*info, LoopStart);
        WriteUndoFrame(*info, LoopEnd);
    }
    return step;
}

std::unique_ptr<TUndoRedo> TWaveFileObject::BeginUndoStep(const std::string& name, int16_t kind) {
    auto step = NewUndoStep(name, kind);
    const TUndoCopy copy = UndoCopyOf(kind);
    const int64_t copyEnd = LoopEnd + (copy == TUndoCopy::SelectionTail ? kXFadeLoopTailFrames : 0);
    if (copy != TUndoCopy::None &&
        !CopyRangeToStream(*step->DataStreams[TUndoRedo::UndoData0], LoopStart, copyEnd)) {
        ShowError("Error writing undo data. Disk full?");
        return nullptr;
    }
    if (kind == ukDelete) {
        Info->WriteSamplerChunk(*step->DataStreams[TUndoRedo::UndoData1]);
    }
    return step;
}

std::unique_ptr<TUndoRedo> TWaveFileObject::BeginSelfCopiedUndoStep(const std::string& name, int16_t kind) {
    return NewUndoStep(name, kind);
}

void TWaveFileObject::PushUndoStep(std::unique_ptr<TUndoRedo> step) {
    if (step) {
        UndoManager->Keep(std::move(step));
        StateChanged();
    }
}

namespace {

// The frames recorded by the step, and what follows them in its info stream.
struct TStepReader {
    TUndoRedo& step;
    TUndoStream& info;
    int16_t kind = 0;
    int64_t start = 0;
    int64_t end = 0;

    TStepReader(TUndoRedo& s, bool undo) : step(s), info(undo ? *s.UndoInfo : *s.RedoInfo) {
        info.Seek(0, 0);
        kind = ReadUndoValue<int16_t>(info);
        start = ReadUndoFrame(info);
        end = ReadUndoFrame(info);
    }
    const std::string& File(TUndoRedo::DataIndex index) const { return step.DataFiles[index]; }
    template <class T> T Next() { return ReadUndoValue<T>(info); }
};

// Puts the audio of file in place of the frames [start, end): a work copy takes the new audio in
// first, so that a failure (a full disk) leaves the document as it was; a file edited in place
// gets it in one new version.
bool SwapIn(TWaveFileObject& d, const std::string& file, int64_t start, int64_t end) {
    if (d.Info->DirectEdit) {
        d.SpliceInPlace(start, end, file);
        d.SetModified(true);
        return true;
    }
    int64_t frames = 0;
    return InsertWaveFile(d, start, file, &frames) && d.DeleteRange(start + frames, end + frames, false);
}

// The head and tail of a crop or a trim go back: into a work copy one after the other, a tail that
// cannot be put back taking the head out again, into a file edited in place in one new version.
bool RestoreCropped(TWaveFileObject& d, TStepReader& r) {
    r.Next<int64_t>(); // the head always starts at frame 0
    const int64_t headEnd = r.Next<int64_t>();
    const int64_t tailStart = r.Next<int64_t>();
    const int64_t tailEnd = r.Next<int64_t>();
    const std::string& headFile = r.File(TUndoRedo::UndoData0);
    const std::string& tailFile = r.File(TUndoRedo::UndoData1);
    if (d.Info->DirectEdit) {
        std::vector<TFilePiece> pieces;
        int64_t frames = 0;
        if (headEnd > 0) {
            pieces.push_back(d.WaveFileFrames(headFile, frames));
        }
        pieces.push_back(d.OwnFrames(0, d.LengthInFrames()));
        if (tailStart < tailEnd) {
            pieces.push_back(d.WaveFileFrames(tailFile, frames));
        }
        d.RebuildInPlace(pieces, 0);
        d.DataChanged(true);
        return true;
    }
    const uint64_t changes = d.AudioChanges;
    int64_t head = 0;
    if (headEnd > 0 && !InsertWaveFile(d, 0, headFile, &head)) {
        return false;
    }
    if (tailStart < tailEnd && !InsertWaveFile(d, d.LengthInFrames(), tailFile)) {
        if (head > 0 && d.DeleteRange(0, head, false)) {
            d.AudioChanges = changes;
        }
        return false;
    }
    d.DataChanged(true);
    return true;
}

// A file edited in place that could not take the chunk is read again as it was, its sampler
// included.
bool RestoreSampler(TWaveFileObject& d, const std::string& file) {
    {
        TWaveFileStream sampler(file, fmOpenReadWriteShared);
        d.Info->ReadSamplerChunk(sampler);
    }
    if (!d.FlushDirectFile()) {
        return false;
    }
    d.DataChanged(true);
    return true;
}

// The deleted frames and the sampler chunk as it was come back together: a file edited in place
// gets both in the one new version of it, so that no kill leaves the audio back with its loop
// where the delete moved it, and a refusal leaves both as they were.
bool UndoDelete(TWaveFileObject& d, TStepReader& r) {
    const TAudioFileInfo::TSamplerState sampler = d.Info->SamplerState();
    {
        TWaveFileStream chunk(r.File(TUndoRedo::UndoData1), fmOpenReadWriteShared);
        d.Info->ReadSamplerChunk(chunk);
    }
    if (!InsertWaveFile(d, r.start, r.File(TUndoRedo::UndoData0))) {
        d.Info->RestoreSamplerState(sampler);
        return false;
    }
    d.DataChanged(true);
    return true;
}

// The result of an applied effect, a paste or a recording's merge is copied for its redo when the
// step is first undone rather than when the edit is made, so that an edit that is never undone
// writes no copy; until then the document itself holds the result. The step is redoable only
// while its copy is whole: one that could not be written is written again at the next undo.
void KeepResult(TWaveFileObject& d, TUndoRedo& step, int64_t start, int64_t end) {
    try {
        TWaveFileStream redo(step.DataFiles[TUndoRedo::RedoData0], fmOpenReadWrite);
        if (step.Redoable && redo.Size() > 0) {
            return;
        }
        step.Redoable = d.CopyRangeToStream(redo, start, end);
        if (!step.Redoable) {
            redo.SetSize(0);
        }
    } catch (const std::exception&) {
        step.Redoable = false;
    }
}

bool PutBackCopy(TWaveFileObject& d, TStepReader& r) {
    if (!ReplaceWithWaveFile(d, r.start, r.File(TUndoRedo::UndoData0))) {
        return false;
    }
    d.DataChanged(true);
    return true;
}

// Lets the copy of the result go, so that its room is free again.
void DropResult(TUndoRedo& step) {
    std::error_code ignored;
    std::filesystem::resize_file(step.DataFiles[TUndoRedo::RedoData0], 0, ignored);
    step.Redoable = false;
}

// The original comes back whether or not the result could be kept for a redo: a full disk costs
// the redo, not the undo, and the user is told so once. Where the disk cannot hold both the copy
// for the redo and what the undo puts back, the copy gives way, and what the first try said is
// not told.
bool UndoKeepingResult(TWaveFileObject& d, TStepReader& r, int64_t start, int64_t end,
                       const std::function<bool()>& putBack) {
    KeepResult(d, r.step, start, end);
    bool restored = false;
    {
        TErrorsAsOne firstTry;
        restored = TellFileErrors(putBack);
        if (!restored && r.step.Redoable) {
            firstTry.Discard();
        }
    }
    if (!restored && r.step.Redoable) {
        DropResult(r.step);
        restored = putBack();
    }
    if (!restored) {
        return false;
    }
    if (!r.step.Redoable) {
        const std::string edit = r.kind == ukEffects       ? "effect"
                                 : r.step.Name == "Record" ? "recording"
                                                           : "paste";
        ShowError("The " + edit +
                  "'s result could not be kept for Redo (disk full?). The audio is back as it was "
                  "before the " +
                  edit + ", but the " + edit + " cannot be redone.");
    }
    return true;
}

bool Undo(TWaveFileObject& d, TStepReader& r, int16_t kind) {
    const std::string& copy = r.File(TUndoRedo::UndoData0);
    switch (kind) {
    case ukSpeed: {
        const int64_t newStart = r.Next<int64_t>();
        const int64_t newEnd = r.Next<int64_t>();
        return SwapIn(d, copy, newStart, newEnd);
    }
    case ukPaste: {
        const auto mode = r.Next<uint8_t>();
        const int64_t start = r.Next<int64_t>();
        const int64_t end = r.Next<int64_t>();
        return UndoKeepingResult(d, r, start, end, [&] {
            return mode == pmInsert ? d.DeleteRange(start, end, false) : SwapIn(d, copy, start, end);
        });
    }
    case ukDelete:
        return UndoDelete(d, r);
    case ukCut:
        return InsertWaveFile(d, r.start, copy);
    case ukCrop:
    case ukTrimSilence:
        return RestoreCropped(d, r);
    case ukInsertSilenceBefore:
        return d.DeleteRange(r.start, r.end, false);
    case ukInsertSilenceAfter:
        return d.DeleteRange(r.end, 2 * r.end - r.start, false);
    case ukSetSampleLoop:
    case ukClearSamplerInfo:
        return RestoreSampler(d, r.File(TUndoRedo::UndoData1));
    case ukRepeat: {
        const int64_t start = r.Next<int64_t>();
        const int64_t end = r.Next<int64_t>();
        return d.DeleteRange(start, end, false);
    }
    case ukEffects:
        return UndoKeepingResult(d, r, r.start, r.end, [&] { return PutBackCopy(d, r); });
    default:
        return UndoCopyOf(kind) == TUndoCopy::None || PutBackCopy(d, r);
    }
}

// Runs the edit again from its recorded values; kinds whose primitive announces its own change
// are marked by announced.
bool Redo(TWaveFileObject& d, TStepReader& r, int16_t kind, bool& announced) {
    TSampleProcessor processor(d);
    TEditCommands commands(d);
    const int64_t start = r.start;
    const int64_t end = r.end;
    announced = false;
    switch (kind) {
    case ukScale:
    case ukQuantize:
    case ukAddNoise: {
        const auto left = r.Next<float>();
        const auto right = r.Next<float>();
        return kind == ukScale      ? processor.ScaleAmplitude(start, end, left, right)
               : kind == ukQuantize ? processor.Quantize(start, end, left, right)
                                    : processor.AddNoise(start, end, left, right);
    }
    case ukSilence:
        return d.Silence(start, end);
    case ukSpeed:
        return commands.SpeedChange(start, end, r.Next<float>(), false);
    case ukPaste: {
        const auto mode = r.Next<uint8_t>();
        const int64_t pasteStart = r.Next<int64_t>();
        const int64_t pasteEnd = r.Next<int64_t>();
        const std::string& result = r.File(TUndoRedo::RedoData0);
        return mode == pmInsert ? InsertWaveFile(d, pasteStart, result)
                                : SwapIn(d, result, pasteStart, pasteEnd);
    }
    case ukDelete:
        return d.DeleteRange(start, end, true);
    case ukCut:
        return d.DeleteRange(start, end, false);
    case ukFade: {
        TFadeLevels levels{};
        levels.LeftStart = r.Next<float>();
        levels.LeftEnd = r.Next<float>();
        levels.RightStart = r.Next<float>();
        levels.RightEnd = r.Next<float>();
        return processor.FadeRange(start, end, levels);
    }
    case ukFadeIn:
        return processor.FadeIn(start, end);
    case ukFadeOut:
        return processor.FadeOut(start, end);
    case ukNormalize:
        return processor.Normalize(start, end);
    case ukInsertSilenceBefore:
    case ukInsertSilenceAfter:
        return d.InsertSpace(start, end, kind == ukInsertSilenceBefore);
    case ukSetSampleLoop:
    case ukClearSamplerInfo:
        announced = true;
        return RestoreSampler(d, r.File(TUndoRedo::RedoData1));
    case ukEffects:
        return ReplaceWithWaveFile(d, start, r.File(TUndoRedo::RedoData0));
    case ukDCAdjust:
        return processor.AdjustDC(start, end);
    default:
        break;
    }
    announced = true;
    switch (kind) {
    case ukReverse:
        return processor.Reverse(start, end);
    case ukCrop:
        return d.Crop(start, end);
    case ukTrimSilence:
        return processor.TrimSilence(nullptr);
    case ukInvert:
        return processor.Invert(start, end);
    case ukRepeat:
        return commands.RepeatRange(start, end, r.Next<int32_t>(), nullptr);
    case ukXFadeLoop:
        return processor.XFadeLoop(start, end, r.Next<int32_t>());
    case ukNormalizePartial:
        return processor.NormalizePartial(start, end, r.Next<int32_t>());
    default:
        return true;
    }
}

} // namespace

// The data streams are closed first: the primitives open the step's files by name.
bool TWaveFileObject::ApplyUndoStep(TUndoRedo& step, bool undo) {
    TUpdateScope update(*this);
    TStepReader reader(step, undo);
    const int16_t kind = reader.kind;
    step.CloseDataStreams();
    if (undo) {
        return Undo(*this, reader, kind);
    }
    bool announced = false;
    const bool ok = Redo(*this, reader, kind, announced);
    if (ok && !announced) {
        DataChanged(true);
    }
    return ok;
}
