#pragma once

#include <cstdint>
#include <string>

#include "document/sample_buffers.h"

class TWaveFileObject;
class TUndoRedo;

// The document's operations that change sample values over a frame range [start, end) in place:
// each reads the range in blocks of 8192 frames, changes the floats and writes them back, under
// an update of the document and the progress dialog, and ends with DataChanged of its result.
// Only mono and stereo documents are processed: for others every operation answers false. A
// sample that is not finite is read as silence, and the user is told once per operation.
class TSampleProcessor {
public:
    explicit TSampleProcessor(TWaveFileObject& document) : document_(document) {}

    bool ScaleAmplitude(int64_t start, int64_t end, float left, float right);
    bool Quantize(int64_t start, int64_t end, float left, float right);
    // Each channel's peak becomes 1.0; a silent range stays silent. A cancel ends either pass.
    bool Normalize(int64_t start, int64_t end);
    // Mono: levels the range to a moving average amplitude of 0.5 over a window of milliseconds.
    // Stereo: removes the DC offset, as AdjustDC.
    bool NormalizePartial(int64_t start, int64_t end, int32_t windowMs);
    bool AddNoise(int64_t start, int64_t end, float left, float right);
    bool Invert(int64_t start, int64_t end);
    bool Reverse(int64_t start, int64_t end);
    bool AdjustDC(int64_t start, int64_t end);
    bool FadeRange(int64_t start, int64_t end, const TFadeLevels& levels);
    bool FadeIn(int64_t start, int64_t end);
    bool FadeOut(int64_t start, int64_t end);
    // The fade dialog, an undo step when undo is on, then FadeRange.
    bool Fade(int64_t start, int64_t end);
    // Cross-fades the frames before loopEnd into those before loopStart; smoothness 0..9.
    bool XFadeLoop(int64_t loopStart, int64_t loopEnd, int smoothness);
    // Deletes the leading and trailing frames that are exactly zero; the step, when given, gets
    // the removed head and tail in the layout of a crop.
    bool TrimSilence(TUndoRedo* undo);
    // The nearest sign change of the first channel, searching from frame.
    int64_t FindZeroCrossing(int64_t frame, bool forward);

private:
    struct TBlock {
        float* samples;
        int64_t frames;
        int64_t first; // the block's first frame, counted from the range start
    };
    // The samples that are not finite become 0, counted for the command's notice. Each sample
    // is taken so once, in the pass that writes it back (or the only one that reads it); a pass
    // that only looks takes them as silence through the buffer arithmetic.
    void TakeFinite(float* samples, int64_t frames) const;
    bool Processable() const;
    // Clamps the range to the document; false when the document cannot be processed.
    bool Prepare(int64_t& start, int64_t& end) const;
    // Runs op over [start, end) in blocks: read, op, write when write is set; false after a
    // failed write. With a task the progress dialog shows it, and a cancel ends the run when
    // stopOnCancel is set.
    template <class Op>
    bool EachBlock(int64_t start, int64_t end, const char* task, bool write, bool stopOnCancel, Op op);
    template <class Op> bool RunInPlace(int64_t start, int64_t end, const char* task, Op op);
    bool SumChannels(int64_t start, int64_t end, double& left, double& right);
    int64_t FirstSoundFrame(int64_t length);
    int64_t EndOfSound(int64_t length);

    TWaveFileObject& document_;
};

// Normalises a whole WAV file in place (a recorded take, a file about to be pasted).
void NormalizeXWaveFile(const std::string& fileName);
