/*
 * Runs edit commands on one document, mostly over its selection from LoopStart to LoopEnd: a
 * command asks for its settings where it has any, changes the samples and then announces the
 * change. Most sample edits go through RunWithUndo, which begins a step, lets the edit add its
 * data and pushes the step only on success. With undo switched off the step is null and the edit
 * still runs, so code that fills a step tests it first. Sampler loop changes build their own step,
 * because they store the chunk before and after the change. The last commands manage the undo
 * history itself.
 */
#include "document/edit_commands.h"

#include <algorithm>

#include "base/ini_helpers.h"
#include "base/input_box.h"
#include "base/message_boxes.h"
#include "base/number_text.h"
#include "document/sample_processor.h"
#include "document/silenced_notice.h"
#include "document/undo_info.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"

namespace {

// Section of the INI file under which the prompts keep their last answers; with another name the
// remembered values would no longer be found.
constexpr char kSection[] = "SonwikOptions";

// Asks for a remembered integer; on OK it is clamped, stored and answered.
bool AskStoredInteger(const char* caption, const char* prompt, const char* key, const char* preset,
                      int32_t& value, int32_t low, int32_t high) {
    // The prompt starts from the stored answer, or from preset when there is none; the number the
    // caller put into value is not shown. On cancel both value and the stored answer stay as they
    // were.
    std::string text = IniReadString(kSection, key, preset);
    if (!InputQuery(caption, prompt, text)) {
        return false;
    }
    const int32_t entered = SafeStrToInt(text);
    // With the limits 0 and 9, an entry of 12 becomes 9 and -3 becomes 0. The clamped number is
    // what gets stored, so the next prompt shows 9, not 12.
    value = entered < low ? low : std::min(entered, high);
    IniWriteInteger(kSection, key, value);
    return true;
}

} // namespace

// Without an options object undo counts as switched off, so edits run without a step.
bool TEditCommands::UndoEnabled() const {
    return gWaveOptions != nullptr && gWaveOptions->AudioUndoEnabled;
}

// The edit receives a raw pointer to the step, which stays owned here until it is pushed. The
// pointer is null when undo is off. The result is true only when the edit succeeded, and callers
// use it to decide whether to announce a change.
template <class Edit> bool TEditCommands::RunWithUndo(const std::string& name, int16_t kind, Edit edit) {
    std::unique_ptr<TUndoRedo> step;
    if (UndoEnabled()) {
        step = document_.BeginUndoStep(name, kind);
        // Undo is on but no step could be begun: the edit is not run at all, rather than run
        // without a way back.
        if (!step) {
            return false;
        }
    }
    // A failed edit drops its step when the pointer goes out of scope, so the undo history never
    // gets a step for a change that did not complete.
    if (!edit(step.get())) {
        return false;
    }
    document_.PushUndoStep(std::move(step));
    return true;
}

// An empty selection is one whose two ends are equal. With needSelection false only CanEdit
// decides.
bool TEditCommands::RequireSelection(bool needSelection) {
    const bool ok = document_.CanEdit() && (!needSelection || document_.LoopEnd != document_.LoopStart);
    if (!ok) {
        ShowInfo("Select at least a part of the wave before editing");
    }
    return ok;
}

// left and right are written only on OK, so after a cancel the caller still has its own values.
bool TEditCommands::ExecuteScaleDialog(TScaleMode mode, float& left, float& right) {
    TScaleChoice choice;
    choice.Mode = mode;
    choice.DocumentChannels = document_.Channels();
    if (!ShowScaleDialog(choice)) {
        return false;
    }
    left = choice.Left;
    right = choice.Right;
    return true;
}

// Processing over the selection, in an update of the document.
void TEditCommands::RunRangeCommand(const std::string& name, int16_t kind,
                                    bool (TSampleProcessor::*primitive)(int64_t, int64_t)) {
    TWaveFileObject& d = document_;
    // Declared before the update scope and therefore destroyed after it: the document's update has
    // ended by the time the notice goes. The other commands that hold both keep the same order.
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(d);
    if (RunWithUndo(name, kind,
                    [&](TUndoRedo*) { return (TSampleProcessor(d).*primitive)(d.LoopStart, d.LoopEnd); })) {
        d.Changed();
    }
}

// Begins no undo step here and opens no update scope; the document is announced as changed only
// when Fade reports success.
void TEditCommands::FadeCommand() {
    const TSilencedNotice notice = SelectionCommandNotice();
    if (TSampleProcessor(document_).Fade(document_.LoopStart, document_.LoopEnd)) {
        document_.Changed();
    }
}

void TEditCommands::SilenceCommand() {
    TWaveFileObject& d = document_;
    RunWithUndo("Silence", ukSilence, [&](TUndoRedo*) { return d.Silence(d.LoopStart, d.LoopEnd); });
}

void TEditCommands::FadeInCommand() {
    RunRangeCommand("Fade In", ukFadeIn, &TSampleProcessor::FadeIn);
}

void TEditCommands::FadeOutCommand() {
    RunRangeCommand("Fade Out", ukFadeOut, &TSampleProcessor::FadeOut);
}

void TEditCommands::NormalizeCommand() {
    RunRangeCommand("Normalize", ukNormalize, &TSampleProcessor::Normalize);
}

void TEditCommands::TrimCommand() {
    if (!RequireSelection(true)) {
        return;
    }
    TWaveFileObject& d = document_;
    const TSilencedNotice notice = FileCommandNotice();
    // TrimSilence gets the step itself, because what has to be kept depends on what it finds to
    // cut. The step is null with undo off.
    if (RunWithUndo("Trim Silence", ukTrimSilence,
                    [&](TUndoRedo* step) { return TSampleProcessor(d).TrimSilence(step); })) {
        d.Changed();
    }
}

// The step keeps the head and the tail that the crop removes, with their ranges.
void TEditCommands::CropCommand() {
    if (!RequireSelection(true)) {
        return;
    }
    TWaveFileObject& d = document_;
    const bool ok = RunWithUndo("Crop Selection", ukCrop, [&](TUndoRedo* step) {
        if (step != nullptr) {
            const int64_t length = d.LengthInFrames();
            // A selection may end past the last frame. With 1000 frames and LoopEnd at 1200 the
            // tail starts at 1000, so there is nothing behind it to copy.
            const int64_t tail = std::min(d.LoopEnd, length);
            // Four frames in a fixed order, the bounds of head and tail. For 1000 frames and a
            // selection of 200 to 700 they are 0, 200, 700 and 1000; undo data 0 then gets frames
            // 0 to 200 and undo data 1 gets 700 to 1000. An empty part is not copied, but its
            // bounds are still written.
            for (int64_t frame : {int64_t{0}, d.LoopStart, tail, length}) {
                WriteUndoFrame(*step->UndoInfo, frame);
            }
            if ((d.LoopStart > 0 &&
                 !d.CopyRangeToStream(*step->DataStreams[TUndoRedo::UndoData0], 0, d.LoopStart)) ||
                (tail < length &&
                 !d.CopyRangeToStream(*step->DataStreams[TUndoRedo::UndoData1], tail, length))) {
                ShowError("Error writing undo data. Disk full?");
                // Leaves before Crop has run, so the document keeps its audio and RunWithUndo
                // discards the half-filled step.
                return false;
            }
        }
        // Must come after the copies, since the crop removes the frames they read.
        return d.Crop(d.LoopStart, d.LoopEnd);
    });
    if (ok) {
        // The old bounds counted frames of the uncropped wave; the selection is set anew to cover
        // what is left.
        d.SelectAll();
        d.Changed();
    }
}

// The three commands of the scale dialog: its two values go into the step's redo info.
template <class Primitive>
bool TEditCommands::RunScaleDialogCommand(TScaleMode mode, const std::string& name, int16_t kind,
                                          Primitive primitive) {
    TWaveFileObject& d = document_;
    float left = 1.0f;
    float right = 1.0f;
    // The dialog comes before the step is begun, so a cancel costs no undo data.
    if (!ExecuteScaleDialog(mode, left, right)) {
        return false;
    }
    return RunWithUndo(name, kind, [&](TUndoRedo* step) {
        if (step != nullptr) {
            // Left first, then right: whoever reads the redo info has to take the values in this
            // order.
            WriteUndoValue(*step->RedoInfo, left);
            WriteUndoValue(*step->RedoInfo, right);
        }
        return (TSampleProcessor(d).*primitive)(d.LoopStart, d.LoopEnd, left, right);
    });
}

void TEditCommands::ScaleCommand() {
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(document_);
    // The selection is checked first, so without one the dialog does not open.
    if (RequireSelection(true) && RunScaleDialogCommand(TScaleMode::Scale, "Scale Amplitude", ukScale,
                                                        &TSampleProcessor::ScaleAmplitude)) {
        document_.DataChanged(true);
    }
}

void TEditCommands::AddNoiseCommand() {
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(document_);
    if (RunScaleDialogCommand(TScaleMode::AddNoise, "Add Noise", ukAddNoise, &TSampleProcessor::AddNoise)) {
        document_.Changed();
    }
}

void TEditCommands::QuantizeCommand() {
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(document_);
    if (RunScaleDialogCommand(TScaleMode::Quantize, "Quantize", ukQuantize, &TSampleProcessor::Quantize)) {
        document_.Changed();
    }
}

void TEditCommands::XFadeLoopCommand() {
    TWaveFileObject& d = document_;
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(d);
    int32_t smoothness = 1;
    if (!AskStoredInteger("XFade Loop", "Enter smoothness: 0..9", "XFADELOOPX", "1", smoothness, 0, 9)) {
        return;
    }
    // All three tests are strict. With 1000 frames the selection must start at 17 or later, end at
    // 983 or earlier and be at least 17 frames long; an end at 984 is refused. The smoothness has
    // been stored by then, so it is remembered even when the selection is refused.
    constexpr int64_t kMargin = 16;
    if (!(d.LoopEnd - d.LoopStart > kMargin && d.LoopEnd < d.LengthInFrames() - kMargin &&
          d.LoopStart > kMargin)) {
        ShowInfo("Make sure the selection is longer than 16 samples, and that there is 16 samples after the "
                 "selection end in the wave, and that the selection starts a little way into the wave");
        return;
    }
    if (RunWithUndo("XFade Loop", ukXFadeLoop, [&](TUndoRedo* step) {
            if (step != nullptr) {
                WriteUndoValue(*step->RedoInfo, smoothness);
            }
            return TSampleProcessor(d).XFadeLoop(d.LoopStart, d.LoopEnd, smoothness);
        })) {
        d.Changed();
    }
}

void TEditCommands::DCAdjustCommand() {
    RunRangeCommand("DC Adjust", ukDCAdjust, &TSampleProcessor::AdjustDC);
}

void TEditCommands::NormalizePartialCommand() {
    TWaveFileObject& d = document_;
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(d);
    int32_t window = 5;
    // The window is in milliseconds and held to 1 to 400, so an entry of 600 is used and stored as
    // 400.
    if (!AskStoredInteger("Normalize Partial / Average Amp", "Average Window Size (milliseconds)",
                          "AVERAGEAMPX", "5", window, 1, 400)) {
        return;
    }
    if (RunWithUndo("Normalize Partial", ukNormalizePartial, [&](TUndoRedo* step) {
            if (step != nullptr) {
                WriteUndoValue(*step->RedoInfo, window);
            }
            return TSampleProcessor(d).NormalizePartial(d.LoopStart, d.LoopEnd, window);
        })) {
        d.Changed();
    }
}

void TEditCommands::InvertCommand() {
    RunRangeCommand("Invert", ukInvert, &TSampleProcessor::Invert);
}

void TEditCommands::ReverseCommand() {
    RunRangeCommand("Reverse", ukReverse, &TSampleProcessor::Reverse);
}

void TEditCommands::InsertSilenceBeforeCommand() {
    TWaveFileObject& d = document_;
    TUpdateScope update(d);
    // Both insert commands show the same step name; the undo kind tells them apart, matching the
    // flag passed to InsertSpace.
    if (RunWithUndo("Insert Silence", ukInsertSilenceBefore,
                    [&](TUndoRedo*) { return d.InsertSpace(d.LoopStart, d.LoopEnd, true); })) {
        d.Changed();
    }
}

void TEditCommands::InsertSilenceAfterCommand() {
    TWaveFileObject& d = document_;
    TUpdateScope update(d);
    if (RunWithUndo("Insert Silence", ukInsertSilenceAfter,
                    [&](TUndoRedo*) { return d.InsertSpace(d.LoopStart, d.LoopEnd, false); })) {
        d.Changed();
    }
}

void TEditCommands::RepeatCommand() {
    TWaveFileObject& d = document_;
    TUpdateScope update(d);
    int32_t count = 1;
    // At least one repeat; the upper limit is only that of the integer type.
    if (!AskStoredInteger("Repeat Count", "Enter repeat count", "REPEATCMDCOUNT", "1", count, 1, INT32_MAX)) {
        return;
    }
    if (RunWithUndo("Repeat", ukRepeat, [&](TUndoRedo* step) {
            if (step != nullptr) {
                WriteUndoValue(*step->RedoInfo, count);
            }
            // The count is already in the redo info when RepeatRange gets the step, so anything it
            // adds there follows the count.
            return RepeatRange(d.LoopStart, d.LoopEnd, count, step);
        })) {
        d.Changed();
    }
}

void TEditCommands::SpeedCommand() {
    std::string text = "1";
    if (!InputQuery("Speed", "Enter speed ( 0.25 - 4 )", text)) {
        return;
    }
    // Clamping keeps the divisor below away from zero: an entry of 0 becomes 0.25. SpeedChange
    // takes the reciprocal, so speed 2 is passed as 0.5 and speed 0.25 as 4.
    const double speed = std::clamp<double>(SafeStrToFloat(text), 0.25, 4.0);
    if (SpeedChange(document_.LoopStart, document_.LoopEnd, 1.0 / speed, true)) {
        document_.Changed();
    }
}

void TEditCommands::ConvertFormatCommand() {
    document_.ConvertFormatDialog();
    // Runs whether or not the dialog led to a conversion, as its outcome is not looked at.
    document_.StateChanged();
}

// The chunk before the change goes to undo data 1, the one after it to redo data 1. The step is
// kept only once a file edited in place holds the new chunk: a full disk (in the work folder or
// under the file) keeps the file, the sampler information and the undo steps as they were.
void TEditCommands::RunSamplerChange(const std::string& name, int16_t kind, bool clear) {
    TWaveFileObject& d = document_;
    if (d.LoopStart == d.LoopEnd) {
        return;
    }
    TUpdateScope update(d, true);
    std::unique_ptr<TUndoRedo> step = UndoEnabled() ? d.BeginUndoStep(name, kind) : nullptr;
    // Taken before anything is touched, so that an exception while the chunks are written or the
    // loop is set can be answered by putting this state back.
    const TAudioFileInfo::TSamplerState before = d.Info->SamplerState();
    try {
        if (step) {
            d.Info->WriteSamplerChunk(*step->DataStreams[TUndoRedo::UndoData1]);
        }
        if (clear) {
            d.Info->ClearSamplerInfo();
        } else {
            // The loop is held in 32-bit frame numbers. Without the limit the cast would wrap, and
            // frame 4294967296 would become 0; here it becomes 4294967295.
            constexpr int64_t kMaxFrame = UINT32_MAX;
            d.Info->SetSampleLoop(static_cast<uint32_t>(std::min(d.LoopStart, kMaxFrame)),
                                  static_cast<uint32_t>(std::min(d.LoopEnd, kMaxFrame)));
        }
        if (step) {
            d.Info->WriteSamplerChunk(*step->DataStreams[TUndoRedo::RedoData1]);
        }
    } catch (...) {
        d.Info->RestoreSamplerState(before);
        // The exception goes on to the caller, and the step is destroyed unpushed on the way.
        throw;
    }
    if (!d.FlushDirectFile()) {
        return;
    }
    d.PushUndoStep(std::move(step));
    d.DataChanged(true);
}

void TEditCommands::SaveSampleLoopCommand() {
    RunSamplerChange("Set Sample Loop", ukSetSampleLoop, false);
}

void TEditCommands::ClearSampleLoopCommand() {
    RunSamplerChange("Clear Sampler Info", ukClearSamplerInfo, true);
}

void TEditCommands::SelectSampleLoopCommand() {
    TWaveFileObject& d = document_;
    TUpdateScope update(d, true);
    if (!d.Info->HasSamplerInfo || d.Info->SampleLoops.empty()) {
        ShowInfo(
            "No loop is defined for the sample. Use the mark loop button to create the loop for the audio "
            "file.");
        return;
    }
    // Only the first loop is used, however many the file defines. This moves the selection and
    // leaves the audio alone, so no undo step is made.
    d.SetLoop(d.Info->SampleLoops[0].Start, d.Info->SampleLoops[0].End);
    d.SelectionChanged();
    d.DataChanged(true);
}

void TEditCommands::ClearUndosCommand() {
    // The question is asked only for a file edited in place; for others the history goes at once.
    if (document_.Info->DirectEdit &&
        !AskYesNo("This file is being directly edited. Are you sure you want to clear the undo data?")) {
        return;
    }
    document_.UndoManager->Clear();
    document_.StateChanged();
}

void TEditCommands::ToggleAudioUndoCommand() {
    if (gWaveOptions == nullptr) {
        return;
    }
    gWaveOptions->SetAudioUndoEnabled(!gWaveOptions->AudioUndoEnabled);
    // Switching undo off discards the steps this document already has; switching it on leaves the
    // history as it is.
    if (!gWaveOptions->AudioUndoEnabled) {
        document_.UndoManager->Clear();
        document_.StateChanged();
        document_.Changed();
    }
}

void TEditCommands::UndoLimitCommand() {
    if (gWaveOptions == nullptr) {
        return;
    }
    std::string text = std::to_string(gWaveOptions->AudioUndoLimit);
    if (!InputQuery("Undo Limit", "Enter limit (2..50)", text)) {
        return;
    }
    gWaveOptions->SetAudioUndoLimit(SafeStrToInt(text));
    // Taken from the options rather than from the entered text, so the document follows whatever
    // limit the setter kept. It must be set before EnforceLimit, which works on the steps already
    // held.
    document_.UndoManager->Limit = gWaveOptions->AudioUndoLimit;
    document_.UndoManager->EnforceLimit();
    document_.StateChanged();
    ShowInfo("The undo limit was changed. It will affect this file and all new files that you open. "
             "Be aware that audio undo/redo takes up lots of disk space if you work with large files.");
}
