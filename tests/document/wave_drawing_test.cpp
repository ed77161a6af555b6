/*
 * Checks which strokes DrawWaveform puts on a canvas for a given source, rectangle, scale and
 * frame range. A made-up source supplies peaks, scans and samples at known levels and records the
 * scans and sample reads asked of it, while a stroke recorder stands in for the screen. The tests
 * compare stroke coordinates and those records, so both the drawn picture and the path that led to
 * it are checked. Expected rows come from one sum: centre row minus value times scale, with rows
 * counted downwards. Any spike, scan level or dropped peak array must be set on the source before
 * the draw call.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/wave_drawing.h"
#include "support/stroke_recorder.h"

namespace {

// A source whose peak arrays and samples are made up: every entry of a resolution holds its own
// level (coarse 0.3, medium 0.2, fine 0.1), every scan answers 0.05 and every sample 0.5, so the
// strokes tell which path drew them. A spike puts one full-scale sample at a frame instead.
class FakeSource : public TWaveDrawSource {
public:
    // Both channels' arrays are filled even for a mono source, so channel 1 of a mono file also
    // answers with levels.
    FakeSource(int64_t frames, int channels) : frames_(frames), channels_(channels) {
        for (const TPeakResolution r : {prCoarse, prMedium, prFine}) {
            for (int c = 0; c < 2; ++c) {
                auto& array = peaks_[2 * r + c];
                // Each entry takes two floats, minimum then maximum. The 100 entries beyond the
                // frame count give spare room for a read or a spike at the very end, and keep the
                // array non-empty for a file of no frames.
                array.assign(static_cast<size_t>(2 * (frames / BlockFrames(r) + 100)), 0.0f);
                const float level = r == prCoarse ? 0.3f : r == prMedium ? 0.2f : 0.1f;
                for (size_t i = 0; i < array.size(); i += 2) {
                    array[i] = -level;
                    array[i + 1] = level;
                }
            }
        }
    }

    // Silence everywhere but one sample of value 1 in every channel.
    void SetSpike(int64_t frame) {
        // From here on scans and sample reads answer from the spike, so levels given by
        // SetScanLevels or SetSampleValue no longer count.
        spike_ = frame;
        for (const TPeakResolution r : {prCoarse, prMedium, prFine}) {
            for (int c = 0; c < 2; ++c) {
                auto& array = peaks_[2 * r + c];
                std::fill(array.begin(), array.end(), 0.0f);
                // Only the maximum of the entry holding the frame is raised; its minimum stays 0.
                // Frame 100000003 at 32768 frames per entry falls in entry 3051, so index 6103
                // becomes 1.
                array[static_cast<size_t>(2 * (frame / BlockFrames(r)) + 1)] = 1.0f;
            }
        }
    }
    void SetSampleValue(float value) { sampleValue_ = value; }
    void SetScanLevels(TPeakPair left, TPeakPair right) {
        scanLeft_ = left;
        scanRight_ = right;
    }
    // Leaves every span returned by Peaks empty, which is how a source without peak arrays looks
    // to the drawing code.
    void DropPeaks() {
        for (auto& array : peaks_) {
            array.clear();
        }
    }

    int64_t FrameCount() const override { return frames_; }
    int Channels() const override { return channels_; }
    int64_t SampleCount() const override { return frames_ * channels_; }
    int64_t BlockFrames(TPeakResolution r) const override {
        // The tests' zoom limits rest on these sizes: an array serves a column only when the
        // column holds more frames than one of its entries.
        return r == prCoarse ? 32768 : r == prMedium ? 8192 : 256;
    }
    std::span<const float> Peaks(TPeakResolution r, int channel) const override {
        return peaks_[2 * r + channel];
    }
    void ScanPeaks(int64_t start, int64_t count, TPeakPair& left, TPeakPair& right) override {
        // One call answers for both channels, so the number of recorded scans is the number of
        // scanned columns, not columns times channels.
        scans.push_back({start, count});
        if (spike_ >= 0) {
            // The range is half open: a spike at start is a hit, one at start + count belongs to
            // the next scan.
            const bool hit = start <= spike_ && spike_ < start + count;
            left = right = {0, hit ? 1.0f : 0.0f};
            return;
        }
        left = scanLeft_;
        right = scanRight_;
    }
    float ReadSample(int64_t index) override {
        ++sampleReads;
        if (spike_ >= 0) {
            // Samples are interleaved, so the division turns a sample index into its frame: in
            // stereo, indexes 10 and 11 are both frame 5.
            return index / channels_ == spike_ ? 1.0f : 0.0f;
        }
        return sampleValue_;
    }

    std::vector<std::pair<int64_t, int64_t>> scans;
    int sampleReads = 0;

private:
    int64_t frames_;
    int channels_;
    // A negative value means no spike.
    int64_t spike_ = -1;
    float sampleValue_ = 0.5f;
    TPeakPair scanLeft_{-0.05f, 0.05f}, scanRight_{-0.05f, 0.05f};
    // Indexed by 2 * resolution + channel: three resolutions of two channels each.
    std::vector<float> peaks_[6];
};

// The whole rectangle is also the clip, and nothing is shifted vertically; tests that need
// otherwise change the result's Clip or YOffset.
TWaveDrawArgs Args(TWaveRect rect, float scale, int64_t start, int64_t end) {
    return {rect, rect, 0, scale, start, end};
}

// 1000 columns 400 pixels high, Scale 100, mono centre 200.
const TWaveRect kView{0, 0, 1000, 400};

TEST(WaveDrawingTest, TheZoomChoosesWhatAColumnIsDrawnFrom) {
    struct Case {
        std::string name;
        int64_t frames;
        // Height in pixels of the strokes above and below the centre line; 0 for the polyline.
        int32_t reach;
        size_t scans;
        bool readsSamples;
    };
    // P is frames per column, the frame count over 1000 columns. The cases sit on both sides of
    // each limit: 32768 still uses medium and 8193 does too, 8192 uses fine, 256 is scanned, and 1
    // reads samples. The reach is level times scale, as in 0.3 * 100 = 30.
    const std::vector<Case> cases{
        {"P 40000 coarse", 40000000, 30, 0, false}, {"P 10000 medium", 10000000, 20, 0, false},
        {"P 32768 medium", 32768000, 20, 0, false}, {"P 8193 medium", 8193000, 20, 0, false},
        {"P 8192 fine", 8192000, 10, 0, false},     {"P 257 fine", 257000, 10, 0, false},
        {"P 256 scanned", 256000, 5, 1000, false},  {"P 2 scanned", 2000, 5, 1000, false},
        {"P 1 interpolated", 1000, 0, 0, true},     {"P 0.5 interpolated", 500, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSource source(c.frames, 1);
        TStrokeRecorder canvas;
        DrawWaveform(source, canvas, Args(kView, 100, 0, c.frames));
        EXPECT_EQ(c.scans, source.scans.size());
        EXPECT_EQ(c.readsSamples, source.sampleReads > 0);
        if (c.reach > 0) {
            // Two strokes per column, one for the minimum and one for the maximum.
            ASSERT_EQ(2000u, canvas.strokes.size());
            for (int32_t x = 0; x < 1000; x += 333) {
                EXPECT_EQ((std::vector<TStroke>{{x, 200, x, 200 + c.reach}, {x, 200, x, 200 - c.reach}}),
                          canvas.Column(x));
            }
        } else {
            ASSERT_EQ(1000u, canvas.strokes.size());
            // The polyline has one stroke per column. It starts at the centre row 200 and goes to
            // 200 - 0.5 * 100 = 150, then each stroke begins where the last one ended.
            EXPECT_EQ((TStroke{0, 200, 0, 150}), canvas.strokes[0]);
            EXPECT_EQ((TStroke{0, 150, 1, 150}), canvas.strokes[1]);
        }
    }
}

TEST(WaveDrawingTest, EachScanCoversTheColumnUpToTheNextColumnsFirstFrame) {
    // The second case has a fractional step and a start other than 0: 1500 frames at 1.5 per
    // column make 1000 columns, whose scans must take one or two frames without gaps or overlap.
    for (const auto& [start, frames, p] :
         {std::tuple{int64_t{0}, int64_t{256000}, 256.0}, std::tuple{int64_t{100}, int64_t{1600}, 1.5}}) {
        FakeSource source(frames, 2);
        TStrokeRecorder canvas;
        DrawWaveform(source, canvas, Args(kView, 100, start, frames));
        const int64_t columns = static_cast<int64_t>(std::ceil((frames - start) / p));
        ASSERT_EQ(static_cast<size_t>(columns), source.scans.size()) << p;
        int64_t covered = start;
        for (const auto& [first, count] : source.scans) {
            EXPECT_EQ(covered, first) << "no frame left out or scanned twice";
            EXPECT_GE(count, static_cast<int64_t>(p));
            covered = first + count;
        }
        EXPECT_EQ(frames, covered);
    }
}

TEST(WaveDrawingTest, PositiveValuesRiseAboveTheCentreOnEveryPath) {
    struct Case {
        std::string name;
        int channels;
        int64_t frames;
        // The medium entries hold +-0.2, the scans +-0.5: both reach 50 pixels.
        float scale;
    };
    for (const Case& c : {Case{"mono peaks", 1, 10000000, 250}, Case{"mono scan", 1, 256000, 100},
                          Case{"stereo peaks", 2, 10000000, 250}, Case{"stereo scan", 2, 256000, 100}}) {
        // At 10000 frames per column the medium array is used, at 256 the scan: 0.2 * 250 and 0.5
        // * 100 are both 50 pixels.
        SCOPED_TRACE(c.name);
        FakeSource source(c.frames, c.channels);
        source.SetScanLevels({-0.5f, 0.5f}, {-0.5f, 0.5f});
        TStrokeRecorder canvas;
        // Stereo: 800 pixels high puts the left centre at 200 and the right one at 600.
        const TWaveRect rect = c.channels == 1 ? kView : TWaveRect{0, 0, 1000, 800};
        DrawWaveform(source, canvas, Args(rect, c.scale, 0, c.frames));
        const std::vector<TStroke> column = canvas.Column(500);
        ASSERT_EQ(static_cast<size_t>(2 * c.channels), column.size());
        EXPECT_EQ((TStroke{500, 200, 500, 250}), column[0]) << "the minimum first, below the centre";
        EXPECT_EQ((TStroke{500, 200, 500, 150}), column[1]);
        if (c.channels == 2) {
            EXPECT_EQ((TStroke{500, 600, 500, 650}), column[2]);
            EXPECT_EQ((TStroke{500, 600, 500, 550}), column[3]);
        }
    }
}

TEST(WaveDrawingTest, TheInterpolatedLineRisesForPositiveSamples) {
    for (const int channels : {1, 2}) {
        FakeSource source(500, channels);
        TStrokeRecorder canvas;
        const TWaveRect rect = channels == 1 ? kView : TWaveRect{0, 0, 1000, 800};
        DrawWaveform(source, canvas, Args(rect, 100, 0, 500));
        EXPECT_EQ((TStroke{0, 200, 0, 150}), canvas.strokes[0]) << channels;
    }
}

TEST(WaveDrawingTest, AStereoRectangleThreePixelsHighShowsOnlyTheRightChannel) {
    FakeSource source(256000, 2);
    source.SetScanLevels({0, 0}, {-0.01f, 0.01f});
    TStrokeRecorder canvas;
    // The value 0.01 at scale 100 is one pixel. From row 10 the minimum reaches row 11; the
    // maximum would reach row 9, above the rectangle, and is expected to stay at row 10.
    DrawWaveform(source, canvas, Args({0, 10, 1000, 13}, 100, 0, 256000));
    ASSERT_EQ(2000u, canvas.strokes.size());
    EXPECT_EQ((std::vector<TStroke>{{7, 10, 7, 11}, {7, 10, 7, 10}}), canvas.Column(7));
}

TEST(WaveDrawingTest, FitScaleUsesTheBandHeight) {
    FakeSource mono(10000000, 1);
    TStrokeRecorder canvas;
    // A scale of -10000 is fitted to the height: 200 rows in mono give half the height, 100, so
    // the medium level 0.2 reaches 20 pixels. Stereo needs 400 rows for the same scale, as each
    // channel has half of them.
    DrawWaveform(mono, canvas, Args({0, 0, 1000, 200}, -10000, 0, 10000000));
    EXPECT_EQ((std::vector<TStroke>{{3, 100, 3, 120}, {3, 100, 3, 80}}), canvas.Column(3)) << "Scale 100";
    FakeSource stereo(10000000, 2);
    TStrokeRecorder stereoCanvas;
    DrawWaveform(stereo, stereoCanvas, Args({0, 0, 1000, 400}, -10000, 0, 10000000));
    EXPECT_EQ((TStroke{3, 100, 3, 120}), stereoCanvas.Column(3)[0]) << "Scale 100 from a quarter height";
}

TEST(WaveDrawingTest, ValuesAreClampedToTheirBand) {
    FakeSource source(256000, 2);
    source.SetScanLevels({-5, 5}, {-5, 5});
    TStrokeRecorder canvas;
    TWaveDrawArgs args = Args({0, 0, 1000, 400}, 100, 0, 256000);
    // The offset moves centres and bands together: centres 100 and 300 become 130 and 330. The
    // value 5 would reach 500 pixels but is held to 100, so the right band ends at row 430, below
    // the rectangle's bottom at 400.
    args.YOffset = 30;
    DrawWaveform(source, canvas, args);
    EXPECT_EQ((std::vector<TStroke>{{0, 130, 0, 230}, {0, 130, 0, 30}, {0, 330, 0, 430}, {0, 330, 0, 230}}),
              canvas.Column(0));
}

// A float file may hold infinities and NaNs: whether drawn from scans or from samples, every line
// stays in its channel's band, and a NaN is drawn at the centre line.
TEST(WaveDrawingTest, ValuesThatAreNoSoundStayInTheirBand) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const float value : {nan, inf, -inf, 1e30f}) {
        // 256000 frames are 256 per column and get scanned; 500 are half a frame per column and
        // are drawn from samples.
        for (const int64_t frames : {256000, 500}) {
            FakeSource source(frames, 2);
            source.DropPeaks();
            source.SetScanLevels({value, value}, {value, value});
            source.SetSampleValue(value);
            TStrokeRecorder canvas;
            DrawWaveform(source, canvas, Args({0, 0, 1000, 400}, 100, 0, frames));
            // Without this check an empty drawing would pass the loop below untested.
            ASSERT_FALSE(canvas.strokes.empty());
            for (const TStroke& stroke : canvas.strokes) {
                // The left band is rows 0 to 200, the right one 200 to 400; each line stays in one.
                const bool inLeft = stroke.y0 <= 200 && stroke.y1 <= 200 && stroke.y0 >= 0 && stroke.y1 >= 0;
                const bool inRight =
                    stroke.y0 >= 200 && stroke.y1 >= 200 && stroke.y0 <= 400 && stroke.y1 <= 400;
                ASSERT_TRUE(inLeft || inRight) << value << ", " << frames << " frames: " << stroke;
                if (std::isnan(value)) {
                    ASSERT_TRUE(stroke.y1 == 100 || stroke.y1 == 300) << frames << " frames: " << stroke;
                }
            }
        }
    }
}

TEST(WaveDrawingTest, OnlyColumnsInsideTheClipAreDrawn) {
    FakeSource source(256000, 1);
    TStrokeRecorder canvas;
    TWaveDrawArgs args = Args({10, 0, 1010, 400}, 100, 0, 256000);
    args.Clip = {100, 0, 200, 400};
    DrawWaveform(source, canvas, args);
    ASSERT_EQ(200u, canvas.strokes.size());
    EXPECT_EQ(100, canvas.strokes.front().x0);
    EXPECT_EQ(199, canvas.strokes.back().x0);
    // Frames are counted from the rectangle's left edge at 10, not from the clip: column 100 is 90
    // columns in, and 90 * 256 = 23040.
    EXPECT_EQ((std::pair<int64_t, int64_t>{90 * 256, 256}), source.scans.front())
        << "column 100 shows frame 23040";

    FakeSource samples(1000, 1);
    TStrokeRecorder line;
    args.StartFrame = 0;
    args.EndFrame = 1000;
    DrawWaveform(samples, line, args);
    // The joining stroke starts at the centre row 200 in column 99, not at that column's sample
    // height of 150.
    EXPECT_EQ((TStroke{99, 200, 100, 150}), line.strokes.front())
        << "the line joins the column left of the clip";
}

TEST(WaveDrawingTest, AnEndBeyondTheFileLeavesTheRestEmpty) {
    FakeSource source(128000, 1);
    TStrokeRecorder canvas;
    // The step comes from the requested range, not the file's length: 256000 over 1000 columns is
    // 256, so the 128000 frames fill columns 0 to 499.
    DrawWaveform(source, canvas, Args(kView, 100, 0, 256000));
    ASSERT_EQ(1000u, canvas.strokes.size()) << "256 frames per column up to the last frame";
    EXPECT_EQ(499, canvas.strokes.back().x0);
    EXPECT_EQ(500u, source.scans.size());

    FakeSource empty(0, 1);
    TStrokeRecorder none;
    // Four draws share one recorder, and none may leave a stroke: a file of no frames, a rectangle
    // of no width, one of no height, and an empty frame range.
    DrawWaveform(empty, none, Args(kView, 100, 0, 0));
    DrawWaveform(source, none, Args({0, 0, 0, 400}, 100, 0, 1000));
    DrawWaveform(source, none, Args({0, 0, 1000, 0}, 100, 0, 1000));
    DrawWaveform(source, none, Args(kView, 100, 500, 500));
    EXPECT_TRUE(none.strokes.empty());
}

TEST(WaveDrawingTest, WithoutPeakArraysCoarseZoomsScanTheSamples) {
    FakeSource source(10000000, 1);
    source.DropPeaks();
    TStrokeRecorder canvas;
    DrawWaveform(source, canvas, Args(kView, 100, 0, 10000000));
    // 10000 frames per column would use the medium array; with it empty, each column is scanned
    // instead.
    EXPECT_EQ(1000u, source.scans.size());
}

// An hour of silence at 44100 Hz with one full-scale sample: at every zoom the column that holds
// it reaches from the centre line to full scale, whether drawn from peaks, scans or samples.
TEST(WaveDrawingTest, OneSampleInAnHourShowsAtFullHeightAtEveryZoom) {
    const int64_t hour = 3600LL * 44100;
    const int64_t spike = 100000003;
    FakeSource source(hour, 1);
    source.SetSpike(spike);
    for (const double p : {static_cast<double>(hour) / 1000, 40000.0, 16000.0, 9000.0, 2000.0, 300.0, 256.0,
                           100.0, 3.0, 1.5, 1.0, 0.5}) {
        SCOPED_TRACE(p);
        // Puts the spike about 333 columns from the left. At the widest zoom, 158760 frames per
        // column, the range then runs past the end of the file, which is allowed.
        const int64_t start = std::max<int64_t>(0, spike - static_cast<int64_t>(p * 333));
        const int64_t end = start + static_cast<int64_t>(std::llround(p * 1000));
        TStrokeRecorder canvas;
        DrawWaveform(source, canvas, Args(kView, 150, start, end));
        std::map<int32_t, int> fullHeight;
        for (const TStroke& s : canvas.strokes) {
            // Full scale is 200 - 1 * 150 = row 50. Strokes are gathered by column because the
            // spike may show in more than one, as at 0.5 frames per column.
            if (s.y1 == 50) {
                fullHeight[s.x1]++;
            }
            ASSERT_TRUE(s.y1 >= 50 && s.y1 <= 200) << s;
        }
        ASSERT_FALSE(fullHeight.empty());
        const auto expected = static_cast<int32_t>((spike - start) / p);
        // The leftmost full-height column is compared, with one column of leeway for rounding and
        // for peak entries that do not line up with columns.
        EXPECT_LE(std::abs(fullHeight.begin()->first - expected), 1) << "drawn where the frame lies";
    }
}

} // namespace
