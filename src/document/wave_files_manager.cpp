/*
 * Keeps the audio player, the tick timer and the document list in step. Adding or removing a
 * document leads through DoFilesChanged to UpdateState, which works out again whether sound must
 * be mixed and whether the timer must run, and then to the OnFilesChanged listener. The audio
 * thread learns of playback through the atomic AnyPlaying and walks the list under the DSP lock.
 * Shutdown silences listener, player and timer before it frees the documents.
 */
#include "document/wave_files_manager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/message_boxes.h"
#include "document/wave_file_object.h"
#include "document/wave_file_view.h"
#include "engine/program_client.h"
#include "engine/sound_engine.h"
#include "platform/dsp_lock.h"

TWaveFilesManager* gWaveFilesManager = nullptr;

namespace {

// Linux file names are case-sensitive: two names are the same file only when their canonical
// paths are equal.
std::filesystem::path CanonicalPath(const std::string& name) {
    std::error_code error;
    // The part of the path that exists has its links resolved and the rest is only normalized, so
    // a name without a file can still be compared.
    auto path = std::filesystem::weakly_canonical(std::filesystem::absolute(name, error), error);
    return error ? std::filesystem::path(name).lexically_normal() : path;
}

} // namespace

TWaveFilesManager::TWaveFilesManager(TSoundEngineClient* client)
    : Player(client), Timer(kTickMs, [this] { Tick(); }), Files(*this) {
    // Set before activation, so that the handler is in place when the first block arrives.
    Player.OnAudio = [this](TSPAudioBlock& block) { PlayerCallback(block); };
    Player.SetActive(true);
}

TWaveFilesManager::~TWaveFilesManager() {
    OnFilesChanged = nullptr;
    Player.SetActive(false);
    Timer.SetEnabled(false);
    // A document being freed may still call RemoveFile; the flag ends DoFilesChanged early, which
    // would otherwise switch the player on again through UpdateState.
    fClosing = true;
    Files.Clear();
}

void TWaveFilesManager::AddFile(TWaveFileObject* document) {
    if (Files.Add(document)) {
        DoFilesChanged(document);
    }
}

void TWaveFilesManager::RemoveFile(TWaveFileObject* document) {
    if (Files.Remove(document)) {
        DoFilesChanged(document);
    }
}

void TWaveFilesManager::DoFilesChanged(TWaveFileObject* document) {
    if (fClosing) {
        return;
    }
    UpdateState();
    if (OnFilesChanged) {
        OnFilesChanged(document);
    }
}

void TWaveFilesManager::UpdateState() {
    Player.SetActive(true);
    const bool playing = Files.AnyPlaying();
    AnyPlaying.store(playing, std::memory_order_release);
    // Recording alone runs the timer while AnyPlaying stays false, so the audio callback keeps
    // returning early.
    Timer.SetEnabled(playing || Files.AnyRecording());
}

void TWaveFilesManager::Tick() {
    // Indexing against a fresh Count keeps the loop valid if a view's handler changes the list;
    // removing the current document makes its successor miss one tick.
    for (int i = 0; i < Files.Count(); ++i) {
        TWaveFileObject* document = Files.GetItem(i);
        if (document->Playing || document->Recording) {
            document->NotifyViews(WM_WAVEFILE_TICK);
        }
    }
}

void TWaveFilesManager::PlayerCallback(TSPAudioBlock& block) {
    // Tested before the lock is taken, so that idle blocks never wait for the window thread.
    if (!AnyPlaying.load(std::memory_order_acquire)) {
        return;
    }
    std::fill_n(static_cast<float*>(block.Data), std::max(block.Count, 0), 0.0f);
    TDspLockGuard lock;
    for (TWaveFileObject* document : Files) {
        document->RenderPlayback(block);
    }
}

bool TWaveFilesManager::CanCloseAll() {
    if (Files.AnyRecording()) {
        ShowInfo("Cannot close while recording .");
        return false;
    }
    if (Files.AnyPlaying()) {
        ShowInfo("Cannot close while playing .");
        return false;
    }
    return !Files.AnyModified() || Files.SaveModifiedAll();
}

TWaveFileObject* TWaveFilesManager::FindFile(const std::string& fileName) const {
    const auto wanted = CanonicalPath(fileName);
    // Documents without a file name never match; the first match in list order wins.
    const auto it = std::find_if(Files.begin(), Files.end(), [&](const TWaveFileObject* document) {
        return !document->Filename.empty() && CanonicalPath(document->Filename) == wanted;
    });
    return it == Files.end() ? nullptr : *it;
}

namespace {

// A client record keeps its pointers after it disconnects: they count only while they point at
// the engine that exists.
TSPSoundEngine* EngineOf(const TSoundEngineClient* client) {
    TSPSoundEngine* engine = SoundEngine();
    // The client's pointer is only compared, never followed, so a stale one yields nil.
    return client != nullptr && engine != nullptr && client->DeviceInfo == &engine->DeviceInfo ? engine
                                                                                               : nullptr;
}

} // namespace

int32_t TWaveFilesManager::OutputSampleRate() const {
    const TSPSoundEngine* engine = EngineOf(Player.Client);
    if (engine == nullptr || engine->DeviceInfo.Output == nullptr) {
        return 0;
    }
    const WAVEFORMATEX* format = engine->DeviceInfo.Output->Format;
    return format != nullptr ? static_cast<int32_t>(format->nSamplesPerSec) : 0;
}

// Without an engine nothing is heard anyway, and there is nothing to try.
bool TWaveFilesManager::OutputReady(std::string& failure) {
    failure.clear();
    TSPSoundEngine* engine = EngineOf(Player.Client);
    return engine == nullptr || engine->RetryOutput(failure);
}

void InitWaveFilesManager(bool active) {
    if (active) {
        if (gWaveFilesManager == nullptr) {
            gWaveFilesManager = new TWaveFilesManager(&gProgramEngineClient);
        }
        return;
    }
    // The global still names the manager while it frees its documents: they leave its list.
    delete gWaveFilesManager;
    gWaveFilesManager = nullptr;
}
