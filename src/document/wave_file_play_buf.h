#pragma once

#include <cstdint>
#include <vector>

class TWaveFileObject;

// Reads a document as interleaved stereo floats at another sample rate: a window of the document's
// frames is held in memory and refilled in one read whenever the read position leaves it, and every
// output frame is interpolated from it by the six-point spline.
class TWaveFilePlayBuf {
public:
    explicit TWaveFilePlayBuf(TWaveFileObject& document);
    ~TWaveFilePlayBuf() { FreeBuffers(); }
    TWaveFilePlayBuf(const TWaveFilePlayBuf&) = delete;
    TWaveFilePlayBuf& operator=(const TWaveFilePlayBuf&) = delete;

    void Reset();
    void AllocBuffers();
    void FreeBuffers();
    void SetSampleRate(int rate);
    void UpdateStep();
    void SetPosition(double position);
    // False when the document's frames could not all be read (the window then holds silence there).
    bool FillWindow();
    bool ReadWindow();
    bool AtEnd() const;
    // Fills count values (two per frame) and advances Position by Step per frame; false when a
    // window of the document could not be read.
    bool ReadBlock(float* buffer, int64_t count);

    std::vector<float> Window;
    std::vector<uint8_t> Raw;
    double Position = 0;
    double Step = 1.0;
    double Speed = 1.0;
    float Gain = 1.0f;
    int32_t WindowLength = kWindowFrames;
    int64_t WindowStart = 0;
    int64_t WindowEnd = 0;
    int32_t WindowBytes = (kWindowFrames + 512) * 4;
    int32_t TargetRate = 0;
    TWaveFileObject& Document;
    // Window reads since the buffer was made: the disk is read once per window, never per frame.
    int64_t WindowReads = 0;
    // The document's samples that were not finite and were read as silence (the spline would
    // spread one over its neighbours), each counted once however many windows held it.
    int64_t Silenced = 0;
    // The frame up to which the windows read so far were counted.
    int64_t CountedEnd = 0;

    static constexpr int32_t kWindowFrames = 1024;
    // Frames the window stands behind the read position.
    static constexpr int64_t kWindowBack = 8;
    // Frames read beyond the window so that the spline never reads outside it.
    static constexpr int64_t kWindowMargin = 32;
};
