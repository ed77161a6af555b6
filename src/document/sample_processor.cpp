/*
 * Runs the document's sample operations by passing a frame range block by block through the
 * document's FloatBuffer and RawBuffer: read, change the floats, write back. Prepare first clamps
 * the range, EachBlock drives the loop, and RunInPlace wraps it in a notice, an update scope and
 * the closing DataChanged. Operations that pair two places in the file, reversing and loop
 * cross-fading, run their own loops with a TSecondBlock. Searches for silence and zero crossings
 * read without writing. Since the buffers are shared, an operation must finish with a block before
 * the next read.
 */
#include "document/sample_processor.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "audiofile/finite_samples.h"
#include "base/message_boxes.h"
#include "base/progress.h"
#include "document/document_dialogs.h"
#include "document/silenced_notice.h"
#include "document/undo_info.h"
#include "document/wave_file_object.h"
#include "dsp/numeric_helpers.h"
#include "options/wave_options.h"
#include "platform/random.h"

namespace {

constexpr int64_t kBlockFrames = TWaveFileObject::kEditBlockFrames;

// The block buffers of an operation that holds a second block beside the document's own.
struct TSecondBlock {
    // The raw size is based on at least one byte per frame, so the buffer is not empty even when
    // the format's block align is 0.
    explicit TSecondBlock(TWaveFileObject& document)
        : samples(static_cast<size_t>(kBlockFrames * document.Channels())),
          raw(static_cast<size_t>(kBlockFrames * std::max<int>(document.Info->WorkFormat.nBlockAlign, 1))) {}
    std::vector<float> samples;
    std::vector<uint8_t> raw;
};

// An empty total counts as finished, which also avoids a division by zero.
int Percent(int64_t done, int64_t total) {
    return total > 0 ? static_cast<int>(done * 100 / total) : 100;
}

} // namespace

bool TSampleProcessor::Processable() const {
    const int channels = document_.Info->WorkFormat.nChannels;
    return document_.Info->Opened && (channels == 1 || channels == 2);
}

// The count passed on is in samples, not frames. It reaches the outermost open notice; with none
// open the samples still become 0 but nobody is told.
void TSampleProcessor::TakeFinite(float* samples, int64_t frames) const {
    TSilencedNotice::Add(SilenceNonFinite(samples, frames * document_.Channels()));
}

// The end is cut first because start is then clamped against it. In a document of 1000 frames the
// range 1500 to 2000 becomes 1000 to 1000, which is empty but still accepted.
bool TSampleProcessor::Prepare(int64_t& start, int64_t& end) const {
    end = std::min(end, document_.LengthInFrames());
    start = std::clamp<int64_t>(start, 0, end);
    return Processable();
}

// A failed write ends the operation: going on would report a range as processed that is not.
template <class Op>
bool TSampleProcessor::EachBlock(int64_t start, int64_t end, const char* task, bool write, bool stopOnCancel,
                                 Op op) {
    TWaveFileObject& d = document_;
    // Asked before the dialog opens, so this early return has no progress to hide and nothing has
    // been written yet.
    if (write && !d.RoomForFrames(start, end)) {
        return false;
    }
    if (task != nullptr) {
        ShowProgress(0, "Working", task, "", 1000);
    }
    bool ok = true;
    // The last block is shorter: 20000 frames run as 8192, 8192 and 3616.
    for (int64_t f = start; f < end && ok;) {
        const int64_t n = std::min(kBlockFrames, end - f);
        d.ReadFrames(d.FloatBuffer.data(), d.RawBuffer.data(), n, f);
        // op changes FloatBuffer in place, and that same buffer is written next. Its position is
        // relative to the range start, which the fade ramp depends on.
        op(TBlock{d.FloatBuffer.data(), n, f - start});
        ok = !write || d.WriteFrames(d.FloatBuffer.data(), d.RawBuffer.data(), n, f);
        f += n;
        if (task != nullptr) {
            UpdateProgress(Percent(f - start, end - start), "Working...");
            // A cancel leaves ok as it is, so a cancelled run still answers true and the blocks
            // already written stay changed.
            if (stopOnCancel && ProgressCancelled()) {
                break;
            }
        }
    }
    if (task != nullptr) {
        HideProgress();
    }
    return ok;
}

// The notice is declared before the update scope and so is destroyed after it: its message appears
// once the update has ended. Non-finite samples are cleared ahead of op, so op works on finite
// input.
template <class Op> bool TSampleProcessor::RunInPlace(int64_t start, int64_t end, const char* task, Op op) {
    if (!Prepare(start, end)) {
        return false;
    }
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(document_);
    const bool ok = EachBlock(start, end, task, true, false, [&](const TBlock& b) {
        TakeFinite(b.samples, b.frames);
        op(b);
    });
    document_.DataChanged(ok);
    return ok;
}

bool TSampleProcessor::ScaleAmplitude(int64_t start, int64_t end, float left, float right) {
    const int channels = document_.Channels();
    return RunInPlace(start, end, "Scaling",
                      [&](const TBlock& b) { ScaleFrames(b.samples, b.frames, channels, left, right); });
}

bool TSampleProcessor::Quantize(int64_t start, int64_t end, float left, float right) {
    const int channels = document_.Channels();
    return RunInPlace(start, end, "Quantizing",
                      [&](const TBlock& b) { QuantizeFrames(b.samples, b.frames, channels, left, right); });
}

bool TSampleProcessor::Invert(int64_t start, int64_t end) {
    const int channels = document_.Channels();
    return RunInPlace(start, end, "Inverting",
                      [&](const TBlock& b) { InvertFrames(b.samples, b.frames, channels); });
}

bool TSampleProcessor::AddNoise(int64_t start, int64_t end, float left, float right) {
    const int channels = document_.Channels();
    // One generator serves all blocks, so the noise runs on across block borders; the clock seed
    // makes each run differ.
    RandomGenerator random(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return RunInPlace(start, end, "Adding Noise", [&](const TBlock& b) {
        AddNoiseFrames(b.samples, b.frames, channels, left, right, random);
    });
}

// Two passes: the first reads the whole range for its peaks, the second scales. Channels get
// separate factors, so peaks of 0.5 and 0.25 are scaled by 2 and 4 and the balance between them
// changes.
bool TSampleProcessor::Normalize(int64_t start, int64_t end) {
    if (!Prepare(start, end)) {
        return false;
    }
    const int channels = document_.Channels();
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(document_);
    float peak[2] = {0, 0};
    // This pass does not call TakeFinite; the scaling pass does, and counting here too would
    // report the same samples twice.
    EachBlock(start, end, "Finding Amplitude", false, true, [&](const TBlock& b) {
        float left = 0;
        float right = 0;
        // The channel count serves as the mode: 1 gathers all samples in left, 2 splits the pairs.
        // On mono the right peak stays 0.
        FindBufferPeak(b.samples, b.frames * channels, channels, left, right);
        peak[0] = std::max(peak[0], left);
        peak[1] = std::max(peak[1], right);
    });
    // A channel without any sound gets factor 0 instead of a division by zero.
    const float left = peak[0] > 0 ? 1.0f / peak[0] : 0.0f;
    const float right = peak[1] > 0 ? 1.0f / peak[1] : 0.0f;
    const bool ok = EachBlock(start, end, "Finding Amplitude", true, true, [&](const TBlock& b) {
        TakeFinite(b.samples, b.frames);
        ScaleFrames(b.samples, b.frames, channels, left, right);
    });
    document_.DataChanged(ok);
    return ok;
}

// Without writing, EachBlock has no failure to report, so the answer is true; the sums are the
// real result.
bool TSampleProcessor::SumChannels(int64_t start, int64_t end, double& left, double& right) {
    const int channels = document_.Channels();
    left = 0;
    right = 0;
    return EachBlock(start, end, "Adjust DC", false, false,
                     [&](const TBlock& b) { SumFrames(b.samples, b.frames, channels, left, right); });
}

// Measures the mean of each channel, then subtracts it in a second pass. A sum of 100 over 1000
// frames gives a mean of 0.1, so every sample moves by -0.1. The range is clamped here as well as
// in RunInPlace, because the mean must be divided by the frames really read; clamping again
// changes nothing.
bool TSampleProcessor::AdjustDC(int64_t start, int64_t end) {
    if (!Prepare(start, end)) {
        return false;
    }
    double left = 0;
    double right = 0;
    SumChannels(start, end, left, right);
    // At least 1, so an empty range does not divide by zero.
    const double frames = static_cast<double>(std::max<int64_t>(end - start, 1));
    const auto meanLeft = static_cast<float>(left / frames);
    const auto meanRight = static_cast<float>(right / frames);
    const int channels = document_.Channels();
    return RunInPlace(start, end, "Adjust DC", [&](const TBlock& b) {
        OffsetFrames(b.samples, b.frames, channels, -meanLeft, -meanRight);
    });
}

// The running sum of the window is kept in double: summing the window again for every sample
// gives the same levels, only window-length times slower.
bool TSampleProcessor::NormalizePartial(int64_t start, int64_t end, int32_t windowMs) {
    if (!Processable()) {
        return false;
    }
    // The moving level exists for mono alone; windowMs has no effect on stereo.
    if (document_.Channels() == 2) {
        return AdjustDC(start, end);
    }
    constexpr int kRingSize = 16384;
    // The window in samples: 100 ms at 44100 Hz gives 4410. It is kept between 1 and one less than
    // the ring size, so long windows are shortened.
    const int n = std::clamp(RoundToInt(document_.Info->WorkFormat.nSamplesPerSec / 1000.0 * windowMs), 1,
                             kRingSize - 1);
    // The ring and the sum start as if a full window of level 0.5 had come before, so the gain
    // begins near 1 instead of jumping on the first samples. Sum, ring and index live outside the
    // lambda and carry over from block to block.
    std::vector<float> ring(kRingSize, 0.5f);
    double sum = 0.5 * n;
    int index = 0;
    return RunInPlace(start, end, "Adjust DC", [&](const TBlock& b) {
        for (int64_t i = 0; i < b.frames; ++i) {
            float& x = b.samples[i];
            // The slot at index holds the sample from n positions ago, which leaves the window as
            // x enters. With n = 2 and a first x of 0.1, the sum goes from 1.0 to 0.6, the mean is
            // 0.3 and x becomes about 0.167.
            sum += std::fabs(x) - std::fabs(ring[index]);
            // Stored before x is scaled: the window has to measure the input, not the levelled
            // output.
            ring[index] = x;
            // Rounding can push the running sum slightly below zero during silence; the floor
            // keeps the gain from flipping sign.
            const double mean = std::max(sum, 0.0) / n;
            x = mean != 0 ? static_cast<float>(x * 0.5 / mean) : 0.0f;
            index = index + 1 == n ? 0 : index + 1;
        }
    });
}

// Swaps blocks from both ends towards the middle, each reversed on its own, so the file never has
// to be held in memory.
bool TSampleProcessor::Reverse(int64_t start, int64_t end) {
    if (!Prepare(start, end)) {
        return false;
    }
    TWaveFileObject& d = document_;
    const int channels = d.Channels();
    // With an odd number of frames the middle one is its own mirror and is not moved.
    const int64_t half = (end - start) / 2;
    TSecondBlock mirror(d);
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(d);
    if (!d.RoomForFrames(start, end)) {
        return false;
    }
    ShowProgress(0, "Working", "Reversing", "", 1000);
    bool ok = true;
    for (int64_t f = start; f < start + half && ok;) {
        const int64_t n = std::min(kBlockFrames, start + half - f);
        // The start of the mirrored block. For the range 0 to 20000 the first step swaps 8192
        // frames at 0 with those at 11808, the second 1808 frames at 8192 with those at 10000. As
        // n stays within the half, the two blocks never overlap.
        const int64_t other = start + end - f - n;
        d.ReadFrames(d.FloatBuffer.data(), d.RawBuffer.data(), n, f);
        // Both blocks must be in memory before either is written, since each lands where the other
        // was.
        d.ReadFrames(mirror.samples.data(), mirror.raw.data(), n, other);
        TakeFinite(d.FloatBuffer.data(), n);
        TakeFinite(mirror.samples.data(), n);
        ReverseFrames(d.FloatBuffer.data(), n, channels);
        ReverseFrames(mirror.samples.data(), n, channels);
        ok = d.WriteFrames(d.FloatBuffer.data(), d.RawBuffer.data(), n, other) &&
             d.WriteFrames(mirror.samples.data(), mirror.raw.data(), n, f);
        f += n;
        UpdateProgress(Percent(f - start, half), "Working...");
    }
    HideProgress();
    d.DataChanged(ok);
    return ok;
}

bool TSampleProcessor::FadeRange(int64_t start, int64_t end, const TFadeLevels& levels) {
    if (!Prepare(start, end)) {
        return false;
    }
    const int channels = document_.Channels();
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(document_);
    // No task is passed, so fades show no progress dialog. The ramp is computed from the block's
    // place in the whole range, which keeps it continuous across block borders.
    const bool ok = EachBlock(start, end, nullptr, true, false, [&](const TBlock& b) {
        TakeFinite(b.samples, b.frames);
        FadeFrames(b.samples, b.frames, channels, b.first, end - start, levels);
    });
    document_.DataChanged(ok);
    return ok;
}

bool TSampleProcessor::FadeIn(int64_t start, int64_t end) {
    return FadeRange(start, end, {0.0f, 1.0f, 0.0f, 1.0f});
}

bool TSampleProcessor::FadeOut(int64_t start, int64_t end) {
    return FadeRange(start, end, {1.0f, 0.0f, 1.0f, 0.0f});
}

bool TSampleProcessor::Fade(int64_t start, int64_t end) {
    TFadeChoice choice;
    if (!ShowFadeDialog(choice)) {
        return false;
    }
    const TFadeLevels levels{choice.LeftStart, choice.LeftEnd, choice.RightStart, choice.RightEnd};
    // Stays null while undo is off, and is then handed to PushUndoStep as null.
    std::unique_ptr<TUndoRedo> step;
    if (gWaveOptions != nullptr && gWaveOptions->AudioUndoEnabled) {
        // The step is begun before any sample changes; if that fails, the fade is given up with
        // the document untouched.
        step = document_.BeginUndoStep("Fade", ukFade);
        if (!step) {
            return false;
        }
        // The levels go into the redo data in the field order of TFadeLevels.
        for (float level : {levels.LeftStart, levels.LeftEnd, levels.RightStart, levels.RightEnd}) {
            WriteUndoValue(*step->RedoInfo, level);
        }
    }
    // This scope encloses the one FadeRange opens, so the fade and the push of the undo step fall
    // within one update.
    TUpdateScope update(document_);
    // On failure the step is destroyed with its pointer and never pushed.
    if (!FadeRange(start, end, levels)) {
        return false;
    }
    document_.PushUndoStep(std::move(step));
    document_.DataChanged(true);
    return true;
}

bool TSampleProcessor::XFadeLoop(int64_t loopStart, int64_t loopEnd, int smoothness) {
    if (!Processable()) {
        return false;
    }
    TWaveFileObject& d = document_;
    constexpr int64_t kCopiedFrames = 10;
    // loopEnd is itself part of the loop, and the frames up to loopEnd + 10 are overwritten too,
    // so they must exist. A loop starting at 0 has nothing before it to blend in.
    if (loopStart <= 0 || loopEnd <= loopStart || loopEnd + 1 + kCopiedFrames > d.LengthInFrames()) {
        return false;
    }
    const int channels = d.Channels();
    // The fade can be no longer than the audio before the loop or the loop itself. With a loop
    // from 1000 to 5000 the length is 1000: frames 4001 to 5000 are blended with frames 1 to 1000.
    // The source ends at loopStart and the fade begins after it, so no write alters a source frame
    // still to be read.
    const int64_t length = std::min(loopStart, loopEnd - loopStart);
    const int64_t fadeStart = loopEnd - length + 1;
    const int64_t sourceStart = loopStart - length + 1;
    TSecondBlock source(d);
    const TSilencedNotice notice = SelectionCommandNotice();
    TUpdateScope update(d);
    // Covers the fade and the frames copied behind it in one request, before anything is written.
    if (!d.RoomForFrames(fadeStart, loopEnd + 1 + kCopiedFrames)) {
        return false;
    }
    ShowProgress(0, "Working", "XFade Loop", "", 1000);
    bool ok = true;
    for (int64_t k = 0; k < length && ok;) {
        const int64_t n = std::min(kBlockFrames, length - k);
        d.ReadFrames(d.FloatBuffer.data(), d.RawBuffer.data(), n, fadeStart + k);
        d.ReadFrames(source.samples.data(), source.raw.data(), n, sourceStart + k);
        TakeFinite(d.FloatBuffer.data(), n);
        TakeFinite(source.samples.data(), n);
        CrossFadeFrames(d.FloatBuffer.data(), source.samples.data(), n, channels, k, length, smoothness);
        ok = d.WriteFrames(d.FloatBuffer.data(), d.RawBuffer.data(), n, fadeStart + k);
        k += n;
        UpdateProgress(Percent(k, length), "Working...");
    }
    HideProgress();
    if (ok) {
        // The frames after loopStart are repeated after loopEnd, so reading slightly past the loop
        // end continues as the loop start does. In the example above, 1001 to 1010 are copied to
        // 5001 to 5010.
        d.ReadFrames(source.samples.data(), source.raw.data(), kCopiedFrames, loopStart + 1);
        TakeFinite(source.samples.data(), kCopiedFrames);
        ok = d.WriteFrames(source.samples.data(), source.raw.data(), kCopiedFrames, loopEnd + 1);
    }
    d.DataChanged(ok);
    return ok;
}

// Adds up the silent lead of each block until one holds sound: a silent block of 8192 and then a
// lead of 100 give 8292. EachBlock cannot be stopped from inside op, so later blocks are still
// read but ignored. A wholly silent file gives length.
int64_t TSampleProcessor::FirstSoundFrame(int64_t length) {
    const int channels = document_.Channels();
    int64_t silent = 0;
    bool found = false;
    EachBlock(0, length, "Examining file", false, false, [&](const TBlock& b) {
        if (!found) {
            const int64_t lead = LeadingSilentFrames(b.samples, b.frames, channels);
            // Counts just the frames judged silent; samples after the first sound are not part of
            // the trim.
            TSilencedNotice::Add(SilenceNonFinite(b.samples, lead * channels));
            silent += lead;
            found = lead < b.frames;
        }
    });
    return silent;
}

// The frame after the last one that is not silent; -1 when every frame is silent or the search
// was cancelled.
int64_t TSampleProcessor::EndOfSound(int64_t length) {
    TWaveFileObject& d = document_;
    const int channels = d.Channels();
    int64_t result = -1;
    ShowProgress(0, "Working", "Examining file", "", 1000);
    // Walks backwards from the end, so the search stops at the last block with sound. With 20000
    // frames the first block starts at 11808, and a silent trail of 500 gives 19500.
    for (int64_t blockEnd = length; blockEnd > 0;) {
        const int64_t n = std::min(kBlockFrames, blockEnd);
        d.ReadFrames(d.FloatBuffer.data(), d.RawBuffer.data(), n, blockEnd - n);
        const int64_t trail = TrailingSilentFrames(d.FloatBuffer.data(), n, channels);
        TSilencedNotice::Add(
            SilenceNonFinite(d.FloatBuffer.data() + (n - trail) * channels, trail * channels));
        if (trail < n) {
            result = blockEnd - trail;
            break;
        }
        blockEnd -= n;
        UpdateProgress(Percent(length - blockEnd, length), "Working...");
        if (ProgressCancelled()) {
            break;
        }
    }
    HideProgress();
    return result;
}

// Both ends are kept for the undo before either goes, so that a copy the disk refuses changes
// nothing. The step records the tail as it lies once the head is gone.
bool TSampleProcessor::TrimSilence(TUndoRedo* undo) {
    if (!Processable()) {
        return false;
    }
    TWaveFileObject& d = document_;
    const TSilencedNotice notice = FileCommandNotice();
    TUpdateScope update(d);
    const int64_t length = d.LengthInFrames();
    const int64_t head = FirstSoundFrame(length);
    // If the head already covers the file there is no sound to look for from the back.
    const int64_t soundEnd = head < length ? EndOfSound(length) : -1;
    // No end found, whether through silence or a cancel, means that nothing is cut at the end.
    const int64_t tail = soundEnd < 0 ? length : soundEnd;
    if (undo != nullptr) {
        // With length 1000, head 100 and tail 900 these are 0, 100, 800 and 900: the head's range,
        // then the tail's range as it lies after the head is gone.
        for (int64_t frame : {int64_t{0}, head, tail - head, length - head}) {
            WriteUndoFrame(*undo->UndoInfo, frame);
        }
        if ((head > 0 && !d.CopyRangeToStream(*undo->DataStreams[TUndoRedo::UndoData0], 0, head)) ||
            (tail < length && !d.CopyRangeToStream(*undo->DataStreams[TUndoRedo::UndoData1], tail, length))) {
            ShowError("Error writing undo data. Disk full?");
            return false;
        }
    }
    // With no silence at either end nothing is cropped, and the call still succeeds.
    if ((head > 0 || tail < length) && !d.Crop(head, tail)) {
        return false;
    }
    d.DataChanged(true);
    return true;
}

// Frames, not samples, bound the search: a stereo start past the end would otherwise be doubled
// into a position beyond the file.
int64_t TSampleProcessor::FindZeroCrossing(int64_t frame, bool forward) {
    TWaveFileObject& d = document_;
    const int64_t frames = d.LengthInFrames();
    if (frames <= 0 || !Processable()) {
        return 0;
    }
    // A start past the end turns the search round: with 1000 frames, forward starts at 999 and
    // goes back, backward starts at 0 and goes forward.
    if (frame >= frames) {
        frame = forward ? frames - 1 : 0;
        forward = !forward;
    }
    frame = std::max<int64_t>(frame, 0);
    const int64_t step = d.Channels();
    const TSilencedNotice notice = FileCommandNotice();
    // Frame times channel count is the index of the frame's first channel; the right channel is
    // not looked at.
    auto sample = [&](int64_t f) {
        float v = d.ReadSample(f * step);
        TSilencedNotice::Add(SilenceNonFinite(&v, 1));
        return v;
    };
    const int8_t sign = SignOf(sample(frame));
    const auto crosses = [&](int64_t at) {
        const float v = sample(at);
        return SignOf(v) != sign || v == 0;
    };
    int64_t n = frame;
    if (forward) {
        for (;;) {
            // The start frame never counts as its own crossing, so a search repeated from a found
            // position moves on.
            if (n != frame && crosses(n)) {
                break;
            }
            if (++n >= frames) {
                // Without a crossing the answer is the last frame, or frame 0 when going
                // backwards, so it is a valid position but no proof of a crossing.
                n = frames - 1;
                break;
            }
        }
        return n;
    }
    while (n > 0 && (n == frame || !crosses(n))) {
        --n;
    }
    return n;
}

void NormalizeXWaveFile(const std::string& fileName) {
    std::error_code ec;
    // The overload with an error code does not throw for a file system error; such a path is
    // treated as not found.
    if (!std::filesystem::exists(fileName, ec)) {
        ShowInfo("DEBUG:  File not found in procedure NormalizeXWaveFile()");
        return;
    }
    TWaveFileObject document;
    // Set ahead of OpenFile so that it already holds when the file is opened.
    document.ForceDirect = true;
    TUpdateScope update(document);
    if (document.OpenFile(fileName)) {
        document.SelectAll();
        TSampleProcessor(document).Normalize(0, document.LengthInFrames());
        document.Save();
    }
}
