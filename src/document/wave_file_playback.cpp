#include <algorithm>

#include "audiofile/finite_samples.h"
#include "base/master_factors.h"
#include "document/play_cursor.h"
#include "document/play_window.h"
#include "document/wave_file_object.h"
#include "engine/sound_engine.h"
#include "platform/dsp_lock.h"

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
    std::vector<double> positions(TSPSoundEngine::kMixerBufferSize / 2, 0.0);
    TDspLockGuard lock;
    PlayWindow.swap(window);
    PlayWindowRaw.swap(raw);
    PlayScratch.swap(scratch);
    PlayPositions.swap(positions);
    WindowStart = WindowEnd = 0;
    PlayBuffersReady = true;
}

// Taken away under the DSP lock and freed after it: a render in progress finishes with them.
void TWaveFileObject::FreePlayBuffers() {
    std::vector<float> window;
    std::vector<uint8_t> raw;
    std::vector<float> scratch;
    std::vector<double> positions;
    TDspLockGuard lock;
    PlayBuffersReady = false;
    PlayWindow.swap(window);
    PlayWindowRaw.swap(raw);
    PlayScratch.swap(scratch);
    PlayPositions.swap(positions);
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

// A sample of the document that is not finite plays as silence: the spline would spread it over
// its neighbours.
void TWaveFileObject::FillPlayWindow() {
    if (!PlayBuffersReady) {
        return;
    }
    const int64_t frames = WindowLength + kPlayWindowMargin;
    ReadStereoFrames(PlayWindow.data(), PlayWindowRaw.data(), frames, WindowStart);
    SilenceNonFinite(PlayWindow.data(), 2 * frames);
    ++PlayWindowReads;
}

namespace {

// The positions x for which the window holds the six spline points of x: x lies in it, and two
// frames of it stand before x unless there is only silence before the window (the document's start,
// or past its end).
struct TWindowSpan {
    TWindowSpan(int64_t start, int64_t end, int64_t length)
        : First(static_cast<double>(start + (start > 0 && start < length ? 2 : 0))),
          End(static_cast<double>(end)) {}
    bool Holds(double x) const { return x >= First && x < End; }
    double First;
    double End;
};

} // namespace

// The document renders into its own block and runs its own effect there, so that no effect ever
// processes another document's sound; the result is added to the output. The effect is fed only
// finite values (finite samples can still overflow the spline), and only finite values of its
// output reach the driver.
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

    // First where every frame of the block plays from, then the frames in runs that one window
    // holds: the spline works through a run without a branch per frame, two frames at once where
    // the processor can.
    const int32_t frames = count / 2;
    double* positions = PlayPositions.data();
    cursor.Trace(PlayStep, positions, frames);
    float* scratch = PlayScratch.data();
    TWindowSpan span(WindowStart, WindowEnd, length);
    for (int32_t i = 0; i < frames;) {
        if (!span.Holds(positions[i])) {
            PlayPosition = positions[i];
            PositionPlayWindow();
            span = TWindowSpan(WindowStart, WindowEnd, length);
        }
        int32_t end = i + 1;
        while (end < frames && span.Holds(positions[end])) {
            ++end;
        }
        RenderStereoSplines(PlayWindow.data(), WindowStart, positions + i, end - i, OutputAmp,
                            scratch + 2 * i);
        i = end;
    }
    PlayPosition = cursor.Position;
    PlayDirection = cursor.Direction;

    if (EffectLoader && EffectLoader->HasEffect()) {
        SilenceNonFinite(scratch, count);
        EffectLoader->ProcessBuffer(scratch, count);
    }
    auto* output = static_cast<float*>(block.Data);
    for (int32_t i = 0; i < count; ++i) {
        output[i] += FiniteOrSilence(scratch[i]);
    }
    if (cursor.StopRequested && !EndOfPlayPending) {
        EndOfPlayPending = true;
        PostRequest(rqEndOfPlay);
    }
}
