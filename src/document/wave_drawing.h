#pragma once

#include <cstdint>
#include <span>

// A rectangle of pixels; right and bottom are exclusive.
struct TWaveRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// Where the waveform's lines go. LineTo draws from the current point towards (x, y) and stops
// one pixel short of it, as the window system's lines do, then makes (x, y) the current point:
// a stroke from the centre line to the centre line draws nothing, and consecutive segments of a
// polyline never paint their joint twice.
class TLineCanvas {
public:
    virtual ~TLineCanvas() = default;
    virtual void MoveTo(int32_t x, int32_t y) = 0;
    virtual void LineTo(int32_t x, int32_t y) = 0;
};

enum TPeakResolution : uint8_t { prCoarse, prMedium, prFine };

// The lowest and highest value of one channel over some frames.
struct TPeakPair {
    float Min = 0;
    float Max = 0;
};

// What a waveform is drawn from: a document's peak arrays and its samples.
class TWaveDrawSource {
public:
    virtual ~TWaveDrawSource() = default;
    virtual int64_t FrameCount() const = 0;
    virtual int Channels() const = 0;
    // Interleaved samples of all channels.
    virtual int64_t SampleCount() const = 0;
    // Frames per entry of a resolution.
    virtual int64_t BlockFrames(TPeakResolution resolution) const = 0;
    // The (min, max) entries of a resolution for channel 0 (left) or 1 (right); empty when the
    // arrays are not built.
    virtual std::span<const float> Peaks(TPeakResolution resolution, int channel) const = 0;
    // The extremes of both channels over frames [start, start + count).
    virtual void ScanPeaks(int64_t start, int64_t count, TPeakPair& left, TPeakPair& right) = 0;
    // One interleaved sample; 0 beyond the data.
    virtual float ReadSample(int64_t index) = 0;
};

struct TWaveDrawArgs {
    // The wave area: its width and height decide the columns and the vertical layout.
    TWaveRect Rect;
    // Only columns Clip.Left <= x < Clip.Right are drawn.
    TWaveRect Clip;
    // Pixels added to every vertical position.
    int32_t YOffset = 0;
    // Pixels per unit of amplitude; below kFitScale the height of a channel's band.
    float Scale = 1;
    // The frames [StartFrame, EndFrame) spread over the width of Rect.
    int64_t StartFrame = 0;
    int64_t EndFrame = 0;
};

inline constexpr float kFitScale = -5000;

// Draws the frames column by column as vertical strokes from each channel's centre line, with
// positive values above it: from the coarsest peak arrays whose blocks are still smaller than a
// column, from the samples' extremes below 256 frames per column, and as a polyline through
// linearly interpolated samples at one frame per column or less. Every column shows the extremes
// of all the frames it covers.
void DrawWaveform(TWaveDrawSource& source, TLineCanvas& canvas, const TWaveDrawArgs& args);
