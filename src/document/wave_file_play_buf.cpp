/*
 * Resamples the document by stepping a fractional frame position through a cached window of stereo
 * floats. ReadBlock interpolates each output frame and calls FillWindow when the position leaves
 * the window; FillWindow places the window and ReadWindow loads it, replacing non-finite samples
 * with silence. SetSampleRate or UpdateStep must run after the rate or Speed changes, because
 * ReadBlock uses only the stored Step.
 */
#include "document/wave_file_play_buf.h"

#include <algorithm>

#include "audiofile/finite_samples.h"
#include "document/play_window.h"
#include "document/wave_file_object.h"
#include "platform/dsp_lock.h"

TWaveFilePlayBuf::TWaveFilePlayBuf(TWaveFileObject& document) : Document(document) {
    Reset();
}

void TWaveFilePlayBuf::Reset() {
    FreeBuffers();
    WindowLength = kWindowFrames;
    WindowBytes = (kWindowFrames + 512) * 4;
    AllocBuffers();
}

void TWaveFilePlayBuf::AllocBuffers() {
    if (!Window.empty()) {
        return;
    }
    // WindowBytes is 6144, so this makes 3072 floats, or 1536 stereo frames, enough for the 1056
    // that ReadWindow requests.
    Window.assign(static_cast<size_t>(2 * WindowBytes) / sizeof(float), 0.0f);
    // The raw read holds the window's frames in the stored format, whatever its frame size.
    const int64_t rawFrames = (WindowLength + kWindowMargin) * Document.Info->WorkFormat.nBlockAlign;
    Raw.assign(static_cast<size_t>(std::max<int64_t>(5 * int64_t{WindowBytes}, rawFrames)), 0);
}

void TWaveFilePlayBuf::FreeBuffers() {
    Window = {};
    Raw = {};
    // An empty range holds no position, so the next ReadBlock has to refill.
    WindowStart = WindowEnd = 0;
}

void TWaveFilePlayBuf::SetSampleRate(int rate) {
    TargetRate = rate;
    UpdateStep();
}

void TWaveFilePlayBuf::UpdateStep() {
    if (TargetRate > 0) {
        // Step is in document frames per output frame: 44100 played at 48000 with Speed 1 gives
        // 0.91875.
        Step = static_cast<double>(Document.Info->WorkFormat.nSamplesPerSec) / TargetRate * Speed;
    }
}

void TWaveFilePlayBuf::SetPosition(double position) {
    if (position != Position) {
        TDspLockGuard lock;
        Position = position;
    }
}

bool TWaveFilePlayBuf::FillWindow() {
    TDspLockGuard lock;
    WindowStart = PlaceWindow(Position, kWindowBack, WindowLength, Document.LengthInFrames());
    WindowEnd = WindowStart + WindowLength;
    return ReadWindow();
}

bool TWaveFilePlayBuf::ReadWindow() {
    AllocBuffers();
    ++WindowReads;
    const int64_t frames = WindowLength + kWindowMargin;
    const bool read = Document.ReadStereoFrames(Window.data(), Raw.data(), frames, WindowStart);
    // Windows overlap: after one read from frame 0, CountedEnd is 1056, so a window starting at
    // 1016 has 40 frames already counted. Those are silenced without being added to Silenced
    // again.
    const int64_t counted = std::clamp<int64_t>(CountedEnd - WindowStart, 0, frames);
    SilenceNonFinite(Window.data(), 2 * counted);
    Silenced += SilenceStereoFrames(Window.data() + 2 * counted, frames - counted, frames - counted,
                                    Document.Info->WorkFormat.nChannels == 1);
    CountedEnd = std::max(CountedEnd, WindowStart + frames);
    return read;
}

bool TWaveFilePlayBuf::AtEnd() const {
    return Position >= static_cast<double>(Document.LengthInFrames());
}

bool TWaveFilePlayBuf::ReadBlock(float* buffer, int64_t count) {
    const double step = Step;
    const double gain = Gain;
    double position = Position;
    bool read = true;
    for (int64_t i = 0; i + 1 < count; i += 2) {
        if (position < static_cast<double>(WindowStart) || position >= static_cast<double>(WindowEnd) ||
            Window.empty()) {
            // FillWindow places the window from the member, which lags behind the local position
            // during the loop.
            Position = position;
            // FillWindow stands first so that an earlier failure does not skip later refills.
            read = FillWindow() && read;
        }
        const TStereoValue value =
            gain * StereoSpline(Window.data(), position - static_cast<double>(WindowStart));
        buffer[i] = static_cast<float>(value[0]);
        buffer[i + 1] = static_cast<float>(value[1]);
        position += step;
    }
    Position = position;
    return read;
}
