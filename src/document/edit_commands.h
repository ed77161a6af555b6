#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/document_dialogs.h"

class TWaveFileObject;
class TUndoRedo;
class TSampleProcessor;

// The commands behind a document's Edit, Volume, Loop and Options menu items and the tool bar's
// command names. Each asks for its values where it has any, checks its preconditions, records an
// undo step when audio undo is on, runs one primitive on the selection and announces the change.
// A precondition that is not met shows a message and changes nothing; a failed primitive drops
// its prepared step.
class TEditCommands {
public:
    explicit TEditCommands(TWaveFileObject& document) : document_(document) {}

    void FadeCommand();
    void SilenceCommand();
    void FadeInCommand();
    void FadeOutCommand();
    void NormalizeCommand();
    void TrimCommand();
    void CropCommand();
    void ScaleCommand();
    void AddNoiseCommand();
    void QuantizeCommand();
    void XFadeLoopCommand();
    void DCAdjustCommand();
    void NormalizePartialCommand();
    void InvertCommand();
    void ReverseCommand();
    void InsertSilenceBeforeCommand();
    void InsertSilenceAfterCommand();
    void RepeatCommand();
    void SpeedCommand();
    void ConvertFormatCommand();
    void SaveSampleLoopCommand();
    void ClearSampleLoopCommand();
    void SelectSampleLoopCommand();
    void ClearUndosCommand();
    void ToggleAudioUndoCommand();
    void UndoLimitCommand();

    // False, after "Select at least a part of the wave before editing", while the document cannot
    // be edited or (with needSelection) its selection is empty.
    bool RequireSelection(bool needSelection);
    bool ExecuteScaleDialog(TScaleMode mode, float& left, float& right);

    // Resamples [start, end) by factor (1 / speed) in place; the frames keep the document's rate,
    // so the range gets shorter or longer and its pitch changes. On a failed paste the original
    // frames are put back and the answer is false.
    bool SpeedChange(int64_t start, int64_t end, double factor, bool withUndo);
    // Inserts count copies of [start, end) after end; the step, when given, gets the inserted range.
    bool RepeatRange(int64_t start, int64_t end, int32_t count, TUndoRedo* step);

private:
    bool UndoEnabled() const;
    // The common pattern: a step of kind (when undo is on) before edit, pushed after success.
    template <class Edit> bool RunWithUndo(const std::string& name, int16_t kind, Edit edit);
    void RunRangeCommand(const std::string& name, int16_t kind,
                         bool (TSampleProcessor::*primitive)(int64_t, int64_t));
    template <class Primitive>
    bool RunScaleDialogCommand(TScaleMode mode, const std::string& name, int16_t kind, Primitive primitive);
    void RunSamplerChange(const std::string& name, int16_t kind, bool clear);

    TWaveFileObject& document_;
};
