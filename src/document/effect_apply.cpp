#include "document/effect_apply.h"

#include <algorithm>
#include <exception>

#include "audiofile/wave_file_stream.h"
#include "base/file_messages.h"
#include "base/progress.h"
#include "document/effect_block_runner.h"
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
    : fDocument(document), fChoice(choice), fStart(document.LoopStart), fEnd(document.LoopEnd) {}

bool TEffectApply::Run() {
    TWaveFileObject& d = fDocument;
    TDocumentEffect& effect = *d.EffectLoader;
    TUpdateScope update(d);
    TEffectTimerPause pause(d);
    TProgressScope progress("Working", "Effects", kProgressIntervalMs);
    // What the user set up is stored before anything is rendered: when that fails, nothing is.
    try {
        effect.SetSampleRate(static_cast<int32_t>(d.Info->WorkFormat.nSamplesPerSec));
        effect.RestoreProgram();
    } catch (const std::exception& error) {
        ShowFileError(error);
        return false;
    }
    const TTempWave result("fxf");
    try {
        if (!RenderResult(effect, result.name)) {
            return false;
        }
    } catch (const std::exception& error) {
        ShowFileError(error);
        return false;
    }
    // Beginning a step drops the redo steps: only once there is a result to put in.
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

bool TEffectApply::RenderResult(TDocumentEffect& effect, const std::string& resultName) {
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
    if (!fChoice.MatchAmplitude) {
        // Every frame of the result is known as soon as it is rendered: it goes straight into the
        // result file.
        TEffectResultWriter writer(fDocument, fStart, fEnd, 1.0, fading, resultName);
        const auto add = [&writer](const float* stereo, int64_t frames, int64_t frame) {
            writer.Add(stereo, frames, frame);
        };
        if (!render.Render(fStart, fEnd, latency, false, add, Cancelled)) {
            return false;
        }
        writer.Finish();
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
    TEffectResultWriter writer(fDocument, fStart, fEnd, gain, fading, resultName);
    if (!writer.AddRendered(rendered, Cancelled)) {
        return false;
    }
    writer.Finish();
    return true;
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
            d.DataChanged(true);
        }
    }
    return false;
}
