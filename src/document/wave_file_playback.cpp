#include <algorithm>

#include "document/play_cursor.h"
#include "document/play_window.h"
#include "document/wave_file_object.h"
#include "document/wave_files_manager.h"
#include "engine/sound_engine.h"
#include "platform/dsp_lock.h"
#include "shell/core/master_factors.h"

void TWaveFileObject::StartPlayback() {
    if (PlayRunning) {
        StopPlayback();
    }
    EndOfPlayPending = false;
    PlayStep = 0;
    UpdateEffectRate();
    AllocPlayBuffers();
    {
        TDspLockGuard lock;
        TPlayCursor cursor;
        cursor.Position = PlayPosition;
        cursor.Start(PlayMode, LengthInFrames(), LoopStart, LoopEnd);
        PlayPosition = cursor.Position;
        PlayDirection = cursor.Direction;
        PositionPlayWindow();
        PlayRunning = true;
        Playing = true;
    }
    StateChanged();
}

void TWaveFileObject::StopPlayback() {
    if (!PlayRunning) {
        return;
    }
    {
        TDspLockGuard lock;
        Playing = false;
        PlayRunning = false;
        if (PlayPosition >= static_cast<double>(LengthInFrames() - 1)) {
            PlayPosition = 0;
        }
    }
    FreePlayBuffers();
    StateChanged();
}

// The buffers are made outside the DSP lock and handed over under it, so that the audio thread
// neither waits for the allocation nor ever sees them half made.
void TWaveFileObject::AllocPlayBuffers() {
    FreePlayBuffers();
    const auto frames = static_cast<size_t>(WindowLength + kPlayWindowMargin);
    std::vector<float> window(2 * frames, 0.0f);
    std::vector<uint8_t> raw(frames * std::max<size_t>(Info->WorkFormat.nBlockAlign, 1));
    std::vector<float> scratch(TSPSoundEngine::kMixerBufferSize, 0.0f);
    TDspLockGuard lock;
    PlayWindow.swap(window);
    PlayWindowRaw.swap(raw);
    PlayScratch.swap(scratch);
    WindowStart = WindowEnd = 0;
    PlayBuffersReady = true;
}

// Taken away under the DSP lock and freed after it: a render in progress finishes with them.
void TWaveFileObject::FreePlayBuffers() {
    std::vector<float> window;
    std::vector<uint8_t> raw;
    std::vector<float> scratch;
    TDspLockGuard lock;
    PlayBuffersReady = false;
    PlayWindow.swap(window);
    PlayWindowRaw.swap(raw);
    PlayScratch.swap(scratch);
    WindowStart = WindowEnd = 0;
}

// The window stands a little behind the position for forward play and a little ahead of it for
// backward play (rewind, ping-pong, loop reverse), so that either reads the disk once per window.
void TWaveFileObject::PositionPlayWindow() {
    TDspLockGuard lock;
    WindowStart = PlayStep < 0 ? PlaceWindowBackward(PlayPosition, kPlayWindowBack, WindowLength)
                               : PlaceWindow(PlayPosition, kPlayWindowBack, WindowLength, LengthInFrames());
    WindowEnd = WindowStart + WindowLength;
    FillPlayWindow();
}

void TWaveFileObject::FillPlayWindow() {
    if (!PlayBuffersReady) {
        return;
    }
    ReadStereoFrames(PlayWindow.data(), PlayWindowRaw.data(), WindowLength + kPlayWindowMargin, WindowStart);
    ++PlayWindowReads;
}

void TWaveFileObject::UpdateEffectRate() {
    const int32_t rate = gWaveFilesManager != nullptr ? gWaveFilesManager->OutputSampleRate() : 0;
    if (EffectLoader && EffectLoader->HasEffect() && rate > 0 && rate != EffectLoader->SampleRate()) {
        EffectLoader->SetSampleRate(rate);
    }
}

namespace {

// The window holds the six spline points of x: x lies in it, and two frames of it stand before x
// unless there is only silence before the window (the document's start, or past its end).
bool WindowHolds(double x, int64_t start, int64_t end, int64_t length) {
    const int64_t lead = start > 0 && start < length ? 2 : 0;
    return x >= static_cast<double>(start + lead) && x < static_cast<double>(end);
}

} // namespace

// The document renders into its own block and runs its own effect there, so that no effect ever
// processes another document's sound; the result is added to the output.
void TWaveFileObject::RenderPlayback(TSPAudioBlock& block) {
    TDspLockGuard lock;
    const int32_t count = block.Count - block.Count % 2;
    if (!Playing || Paused || !PlayBuffersReady || count <= 0 || block.Format == nullptr ||
        block.Format->nSamplesPerSec == 0 || static_cast<size_t>(count) > PlayScratch.size()) {
        return;
    }
    const int64_t length = LengthInFrames();
    TPlayCursor cursor;
    cursor.Position = PlayPosition;
    cursor.Direction = PlayDirection;
    cursor.Follow(PlayMode, length, LoopStart, LoopEnd);
    const double rateStep = static_cast<double>(Info->WorkFormat.nSamplesPerSec) /
                            block.Format->nSamplesPerSec * Speed *
                            gMasterSpeed.load(std::memory_order_relaxed);
    PlayStep = cursor.BlockStep(rateStep, Rewind, FastForward);

    float* scratch = PlayScratch.data();
    for (int32_t i = 0; i < count; i += 2) {
        if (!WindowHolds(cursor.Position, WindowStart, WindowEnd, length)) {
            PlayPosition = cursor.Position;
            PositionPlayWindow();
        }
        double left = 0;
        double right = 0;
        StereoSpline(PlayWindow.data(), cursor.Position - static_cast<double>(WindowStart), left, right);
        scratch[i] = static_cast<float>(OutputAmp * left);
        scratch[i + 1] = static_cast<float>(OutputAmp * right);
        cursor.Advance(PlayStep);
    }
    PlayPosition = cursor.Position;
    PlayDirection = cursor.Direction;

    if (EffectLoader && EffectLoader->HasEffect()) {
        EffectLoader->ProcessBuffer(scratch, count);
    }
    auto* output = static_cast<float*>(block.Data);
    for (int32_t i = 0; i < count; ++i) {
        output[i] += scratch[i];
    }
    if (cursor.StopRequested && !EndOfPlayPending) {
        EndOfPlayPending = true;
        PostRequest(rqEndOfPlay);
    }
}
