#include "document/wave_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rounding.h"

namespace {

// One channel's strip of the wave area.
struct TBand {
    int channel;
    int32_t centre;
    int32_t top;
    int32_t bottom;

    // A value that is no number (a float file may hold one) is drawn as silence.
    int32_t Y(float scale, float value) const {
        if (std::isnan(value))
            return centre;
        const double y = std::clamp(centre - static_cast<double>(scale) * value, static_cast<double>(top),
                                    static_cast<double>(bottom));
        return RoundToInt(y);
    }
};

// Mono: one band over the whole height. Stereo: left above the divider, right below it; a
// rectangle under 4 pixels high has room for the right channel only.
std::vector<TBand> Bands(int channels, const TWaveRect& rect, int32_t yOffset, int32_t height) {
    const int32_t top = rect.Top + yOffset;
    const int32_t bottom = rect.Bottom + yOffset;
    if (channels == 1) {
        return {{0, top + height / 2, top, bottom}};
    }
    const int32_t q = height / 4;
    if (q == 0) {
        return {{1, top + 3 * q, top, bottom}};
    }
    const int32_t divider = top + 2 * q;
    return {{0, top + q, top, divider}, {1, top + 3 * q, divider, bottom}};
}

// The finest resolution whose blocks are smaller than a column; none (-1) at 256 frames per
// column or less, or when the arrays are not built.
int SelectResolution(TWaveDrawSource& source, float framesPerColumn) {
    for (const TPeakResolution resolution : {prCoarse, prMedium, prFine}) {
        if (framesPerColumn > source.BlockFrames(resolution)) {
            return source.Peaks(resolution, 0).empty() ? -1 : resolution;
        }
    }
    return -1;
}

// The extremes of the entries that hold any of frames [from, to).
TPeakPair PeakExtremes(std::span<const float> peaks, int64_t block, double from, double to) {
    const int64_t count = static_cast<int64_t>(peaks.size() / 2);
    const int64_t first = static_cast<int64_t>(std::floor(from / block));
    const int64_t last = std::min(static_cast<int64_t>(std::ceil(to / block)) - 1, count - 1);
    if (first > last) {
        return {};
    }
    TPeakPair pair{peaks[2 * first], peaks[2 * first + 1]};
    for (int64_t e = first + 1; e <= last; ++e) {
        pair.Min = std::min(pair.Min, peaks[2 * e]);
        pair.Max = std::max(pair.Max, peaks[2 * e + 1]);
    }
    return pair;
}

void Stroke(TLineCanvas& canvas, int32_t x, const TBand& band, float scale, const TPeakPair& pair) {
    canvas.MoveTo(x, band.centre);
    canvas.LineTo(x, band.Y(scale, pair.Min));
    canvas.MoveTo(x, band.centre);
    canvas.LineTo(x, band.Y(scale, pair.Max));
}

// The linear interpolation between frame i and the next one (the last frame stands for the
// next one at the end) of a channel.
float Interpolated(TWaveDrawSource& source, int channels, int channel, int64_t i, double f) {
    const int64_t stride = channels == 1 ? 1 : 2;
    const int64_t sample = stride * i + channel;
    int64_t next = sample + stride;
    if (next >= source.SampleCount()) {
        next = sample;
    }
    return static_cast<float>(source.ReadSample(sample) * (1 - f) + source.ReadSample(next) * f);
}

} // namespace

void DrawWaveform(TWaveDrawSource& source, TLineCanvas& canvas, const TWaveDrawArgs& args) {
    const TWaveRect& rect = args.Rect;
    const int32_t width = rect.Right - rect.Left;
    const int32_t height = rect.Bottom - rect.Top;
    if (width < 1 || height < 1 || args.EndFrame <= args.StartFrame) {
        return;
    }
    // The columns keep the spacing the view asked for, so that the waveform stays under the
    // view's cursor and selection; past the end of the file they stay empty.
    const float p = static_cast<float>(static_cast<double>(args.EndFrame - args.StartFrame) / width);
    int64_t endFrame = args.EndFrame;
    const int64_t frames = source.FrameCount();
    if (frames != 0 && frames <= endFrame) {
        endFrame = frames;
    }
    const int resolution = SelectResolution(source, p);
    const int channels = source.Channels();
    float scale = args.Scale;
    if (scale < kFitScale) {
        scale = static_cast<float>(height * (channels == 1 ? 0.5 : 0.25));
    }
    const std::vector<TBand> bands = Bands(channels, rect, args.YOffset, height);
    const int32_t clipRight = std::min(args.Clip.Right, rect.Right);

    std::vector<int32_t> previousY;
    for (const TBand& band : bands) {
        previousY.push_back(band.centre);
    }
    int32_t previousX = rect.Left;
    double pos = static_cast<double>(args.StartFrame);
    for (int32_t x = rect.Left; endFrame > pos && x < clipRight; ++x, pos += p) {
        if (x < args.Clip.Left) {
            previousX = x;
            continue;
        }
        if (resolution >= 0) {
            const auto res = static_cast<TPeakResolution>(resolution);
            const int64_t block = source.BlockFrames(res);
            const double to = std::min(pos + p, static_cast<double>(endFrame));
            for (const TBand& band : bands) {
                Stroke(canvas, x, band, scale, PeakExtremes(source.Peaks(res, band.channel), block, pos, to));
            }
        } else if (p > 1) {
            const auto first = static_cast<int64_t>(pos);
            const int64_t next = std::max(first + 1, std::min(static_cast<int64_t>(pos + p), endFrame));
            TPeakPair extremes[2];
            source.ScanPeaks(first, next - first, extremes[0], extremes[1]);
            for (const TBand& band : bands) {
                Stroke(canvas, x, band, scale, extremes[band.channel]);
            }
        } else {
            const auto i = static_cast<int64_t>(pos);
            const double f = pos - static_cast<double>(i);
            for (size_t b = 0; b < bands.size(); ++b) {
                const TBand& band = bands[b];
                const int32_t y = band.Y(scale, Interpolated(source, channels, band.channel, i, f));
                canvas.MoveTo(previousX, previousY[b]);
                canvas.LineTo(x, y);
                previousY[b] = y;
            }
        }
        previousX = x;
    }
}
