#include <utility>

#include "base/audio_files_history.h"
#include "base/file_dialogs.h"
#include "base/file_helpers.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "base/string_helpers.h"
#include "base/vst_plugin_folders.h"
#include "document/wave_file_object.h"
#include "document/wave_files_manager.h"
#include "engine/window_timer.h"
#include "options/fx_options.h"
#include "platform/dsp_lock.h"

namespace {

constexpr int32_t kEffectIdleMs = 100;

// The engine's output rate, when it has one, so that the effect sounds right while the document
// plays through it; false when the effect held cannot run at it (the user was told why).
bool GiveEngineRate(TDocumentEffect& loader) {
    const int32_t rate = gWaveFilesManager != nullptr ? gWaveFilesManager->OutputSampleRate() : 0;
    return rate <= 0 || rate == loader.SampleRate() || loader.SetSampleRate(rate);
}

} // namespace

void TWaveFileObject::UpdateEffectRate() {
    // An effect that cannot play at the engine's new rate is closed rather than played wrongly.
    if (EffectLoaded() && !GiveEngineRate(*EffectLoader)) {
        FreeEffectLoader();
    }
}

// The new effect is loaded, and any message about it shown, before the DSP lock is taken: a
// plug-in that takes its time (or waits on threads of its own) and an open message box stall
// neither this document's playback through the old effect nor any other document's.
void TWaveFileObject::LoadAndShowEffect(const std::string& moduleFileName) {
    auto loader = CreateDocumentEffect();
    if (loader) {
        GiveEngineRate(*loader);
        loader->LoadEffect(moduleFileName);
    }
    if (!loader || !loader->HasEffect()) {
        FreeEffectLoader();
        return;
    }
    IniWriteString(kFXOptionsSection, kPrevEffectKey, moduleFileName);
    if (!loader->HasEditor()) {
        loader.reset();
        FreeEffectLoader();
        ShowInfo("That plugin has no editor window. Only plugins with editor windows are supported.");
        return;
    }
    CreateEffectLoader(std::move(loader));
    EffectLoader->ShowWindow();
}

void TWaveFileObject::CreateEffectLoader(std::unique_ptr<TDocumentEffect> loader) {
    loader->SetOnClosed([this] { EffectClosed(); });
    {
        TDspLockGuard lock;
        EffectLoader.swap(loader);
    }
    loader.reset();
    if (!EffectTimer) {
        EffectTimer = std::make_unique<TWindowTimer>(kEffectIdleMs, [this] { EffectIdle(); });
    }
    EffectTimer->SetEnabled(true);
}

// Only taking the loader away holds the DSP lock; closing the effect's window and freeing the
// plug-in happen after it.
void TWaveFileObject::FreeEffectLoader() {
    if (EffectHoldCount > 0) {
        return;
    }
    EffectTimer.reset();
    std::unique_ptr<TDocumentEffect> loader;
    {
        TDspLockGuard lock;
        loader.swap(EffectLoader);
    }
}

void TWaveFileObject::EffectIdle() {
    if (Playing || !EffectLoaded()) {
        return;
    }
    TDspLockGuard lock;
    EffectLoader->Idle();
}

void TWaveFileObject::LoadVSTCommand() {
    FileDialogRequest request;
    request.Title = "Open Plugin...";
    request.DefaultExt = "so";
    request.Filter = "VST Plugin Files(*.so)|*.so";
    request.InitialDir = IniReadString("PATHS", "BROWSEVSTPLUGINPATH", "");
    if (request.InitialDir.empty()) {
        // Until the user has picked a folder: where the system's plug-ins are, else our own.
        request.InitialDir = FirstFolderWithVstPlugin(VstPluginFolders());
        if (request.InitialDir.empty()) {
            request.InitialDir = gPluginsDir;
        }
    }
    request.FileMustExist = true;
    std::string chosen;
    if (!OpenFileDialog(request, chosen)) {
        return;
    }
    AddToHistoryFile(chosen, gVSTFXHistoryFile);
    IniWriteString("PATHS", "BROWSEVSTPLUGINPATH", ExtractPathPart(chosen));
    LoadAndShowEffect(chosen);
}

void TWaveFileObject::ReloadLastEffectCommand() {
    const std::string previous = Trim(IniReadString(kFXOptionsSection, kPrevEffectKey, ""));
    if (!previous.empty()) {
        LoadAndShowEffect(previous);
    }
}
