#include "document/effect_apply.h"

#include <algorithm>
#include <exception>

#include "audiofile/wave_file_stream.h"
#include "base/file_messages.h"
#include "base/message_boxes.h"
#include "base/progress.h"
#include "document/effect_block_runner.h"
#include "document/effect_in_place_result.h"
#include "document/effect_level_match.h"
#include "document/effect_result_writer.h"
#include "document/effect_selection_render.h"
#include "document/insert_wave_file.h"
#include "document/progress_scope.h"
#include "document/temp_wave_file.h"
#include "document/undo_info.h"
#include "document/wave_file_object.h"
#include "engine/window_timer.h"
#include "options/wave_options.h"

namespace {

constexpr int kProgressIntervalMs = 250;

// The effect's idle ticks stop while the render drives the effect, and go on afterwards while it
// is still loaded.
class TEffectTimerPause {
public:
    explicit TEffectTimerPause(TWaveFileObject& document) : fDocument(document) {
        if (fDocument.EffectTimer) {
            fDocument.EffectTimer->SetEnabled(false);
        }
    }
    ~TEffectTimerPause() {
        if (fDocument.EffectTimer && fDocument.EffectLoaded()) {
            fDocument.EffectTimer->SetEnabled(true);
        }
    }
    TEffectTimerPause(const TEffectTimerPause&) = delete;
    TEffectTimerPause& operator=(const TEffectTimerPause&) = delete;

private:
    TWaveFileObject& fDocument;
};

bool Cancelled() {
    return ProgressCancelled();
}

} // namespace

TEffectApply::TEffectApply(TWaveFileObject& document, const TEffectApplyChoice& choice)
    : fDocument(document), fChoice(choice), fStart(document.LoopStart), fEnd(document.LoopEnd),
      fAudioBefore(document.AudioChanges) {}

bool TEffectApply::Run() {
    TWaveFileObject& d = fDocument;
    TDocumentEffect& effect = *d.EffectLoader;
    TUpdateScope update(d);
    TEffectTimerPause pause(d);
    TProgressScope progress("Working", "Effects", kProgressIntervalMs);
    // What the user set up is stored before anything is rendered: when that fails, nothing is.
    try {
        // An effect that cannot run at the file's rate was refused, and the user told why.
        if (!effect.SetSampleRate(static_cast<int32_t>(d.Info->WorkFormat.nSamplesPerSec))) {
            return false;
        }
        effect.RestoreProgram();
    } catch (const std::exception& error) {
        ShowFileError(error);
        return false;
    }
    const bool undo = gWaveOptions != nullptr && gWaveOptions->AudioUndoEnabled;
    if (undo && !d.UndoManager->MemoryMode && TEffectInPlaceResult::Takes(d)) {
        return ApplyInPlace(effect);
    }
    return ApplyThroughFile(effect);
}

// The step is begun before the render, which writes its copy. It stays here until it is on the
// list: its copy is what puts the selection back, and parking it can fail (a full disk).
bool TEffectApply::ApplyInPlace(TDocumentEffect& effect) {
    TWaveFileObject& d = fDocument;
    std::unique_ptr<TUndoRedo> step;
    std::unique_ptr<TEffectInPlaceResult> result;
    try {
        step = d.BeginSelfCopiedUndoStep("Effects", ukEffects);
        result =
            std::make_unique<TEffectInPlaceResult>(d, fStart, fEnd, *step->DataStreams[TUndoRedo::UndoData0]);
        const auto keep = [&result](const uint8_t* stored, int64_t frames, int64_t frame) {
            result->Keep(stored, frames, frame);
        };
        if (!RenderResult(effect, *result, keep)) {
            PutBack(*result, step, nullptr);
            return false;
        }
        result->Finish();
        UpdateProgress(90, "Inserting...");
        d.UndoManager->Push(std::move(step));
    } catch (const std::exception& error) {
        if (result == nullptr) {
            ShowFileError(error);
        } else {
            PutBack(*result, step, &error);
        }
        return false;
    }
    d.DataChanged(true);
    UpdateProgress(100, "Complete...");
    return true;
}

// Frames that cannot be put back are left to the step, whose copy holds them: it goes on the undo
// list as it is, so that Undo brings them back. The error that stopped the apply is told first.
void TEffectApply::PutBack(TEffectInPlaceResult& result, std::unique_ptr<TUndoRedo>& step,
                           const std::exception* error) {
    TWaveFileObject& d = fDocument;
    const bool restored = result.Restore();
    if (restored) {
        d.AudioChanges = fAudioBefore;
    }
    bool kept = false;
    if (!restored) {
        try {
            result.CompleteCopy();
            kept = step != nullptr;
        } catch (const std::exception&) {
            // Without a copy that can be read back, there is no step to keep.
        }
        if (kept) {
            d.UndoManager->Keep(std::move(step));
        }
        d.DataChanged(true);
    }
    if (error != nullptr) {
        ShowFileError(*error);
    }
    if (!restored) {
        ShowError(std::string("The selection could not be put back as it was before the effect: part of it "
                              "holds the effect's output.") +
                  (kept ? " Undo Effects puts the original back." : ""));
    }
}

bool TEffectApply::ApplyThroughFile(TDocumentEffect& effect) {
    TWaveFileObject& d = fDocument;
    const TTempWave result("fxf");
    try {
        TEffectResultFile file(d, fStart, fEnd, result.name);
        if (!RenderResult(effect, file, nullptr)) {
            return false;
        }
        file.Finish();
    } catch (const std::exception& error) {
        ShowFileError(error);
        return false;
    }
    // The step and its copy of the selection are made only once there is a result to put in.
    std::unique_ptr<TUndoRedo> step;
    if (gWaveOptions != nullptr && gWaveOptions->AudioUndoEnabled) {
        step = d.BeginUndoStep("Effects", ukEffects);
        if (!step) {
            return false;
        }
    }
    if (!Replace(result.name, step.get())) {
        return false;
    }
    d.PushUndoStep(std::move(step));
    UpdateProgress(100, "Complete...");
    return true;
}

bool TEffectApply::RenderResult(TDocumentEffect& effect, TEffectResultOutlet& outlet,
                                const TStoredSink& stored) {
    TEffectBlockRunner runner(effect);
    UpdateProgress(20, "Silencing...");
    int32_t runOutBlocks = 0;
    if (!runner.RunOut(Cancelled, runOutBlocks)) {
        return false;
    }
    // Asked only now: an effect may settle a new delay while it processes (a plug-in switched to
    // a linear-phase mode), and the run-out has let it.
    const int32_t latency = std::max(0, effect.Latency());
    UpdateProgress(40, "Save effect...");
    const bool fade = fChoice.Fade && (fChoice.FadeIn > 0 || fChoice.FadeOut > 0);
    const TEffectFades fades(fStart, fEnd, fChoice.FadeIn, fChoice.FadeOut);
    const TEffectFades* fading = fade ? &fades : nullptr;
    TEffectSelectionRender render(fDocument, runner);
    render.KeepStored(stored);
    if (!fChoice.MatchAmplitude) {
        // Every frame of the result is known as soon as it is rendered: it goes straight on.
        TEffectResultWriter writer(fDocument, fStart, fEnd, 1.0, fading, outlet);
        const auto add = [&writer](const float* stereo, int64_t frames, int64_t frame) {
            writer.Add(stereo, frames, frame);
        };
        if (!render.Render(fStart, fEnd, latency, false, add, Cancelled)) {
            return false;
        }
        fSilenced = render.Silenced();
        UpdateProgress(50, "Amplitude...");
        UpdateProgress(75, "Mixing...");
        return !Cancelled();
    }
    // The gain is known only once the whole selection is rendered: the render waits for it in a
    // raw file.
    const TTempWave offline("fxfOffline");
    TWaveFileStream rendered(offline.name, fmCreate);
    const auto keep = [&rendered](const float* stereo, int64_t frames, int64_t) {
        WriteAllOrRaise(rendered, stereo, frames * 2 * static_cast<int64_t>(sizeof(float)));
    };
    if (!render.Render(fStart, fEnd, latency, true, keep, Cancelled)) {
        return false;
    }
    fSilenced = render.Silenced();
    UpdateProgress(50, "Amplitude...");
    const double gain = MatchGain(render.DryLevel().Value(), render.WetLevel().Value());
    UpdateProgress(75, "Mixing...");
    TEffectResultWriter writer(fDocument, fStart, fEnd, gain, fading, outlet);
    return writer.AddRendered(rendered, Cancelled);
}

// The result goes over the selection. The step's redo copy of it is written when the step is
// first undone, not here: most applies are never undone. A paste that fails puts the selection's
// own frames back from the step.
bool TEffectApply::Replace(const std::string& resultName, TUndoRedo* step) {
    TWaveFileObject& d = fDocument;
    UpdateProgress(90, "Inserting...");
    if (ReplaceWithWaveFile(d, fStart, resultName)) {
        d.DataChanged(true);
        return true;
    }
    if (step != nullptr) {
        step->CloseDataStreams();
        if (ReplaceWithWaveFile(d, fStart, step->DataFiles[TUndoRedo::UndoData0])) {
            d.AudioChanges = fAudioBefore;
            d.DataChanged(true);
        }
    }
    return false;
}
