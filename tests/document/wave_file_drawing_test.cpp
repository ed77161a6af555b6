/*
 * Checks how a wave document draws itself by recording the strokes it sends to a canvas. One loud
 * sample in silence shows whether a peak survives each zoom, and the same drawing call shows when
 * the document must draw nothing. The last test follows the peak cache file through a forced
 * rescan.
 */
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/document_fixture.h"
#include "support/stroke_recorder.h"

namespace fs = std::filesystem;

namespace {

class WaveFileDrawingTest : public DocumentTest {
protected:
    // Mono 16-bit silence with one full-scale sample.
    std::unique_ptr<TWaveFileObject> OpenSpike(int64_t frames, int64_t spike) {
        // Mono 16-bit means two bytes a frame, so frame 123457 starts at byte 246914. The spike
        // must lie below the frame count.
        std::vector<uint8_t> data(static_cast<size_t>(2 * frames), 0);
        const int16_t full = 32767;
        std::memcpy(&data[static_cast<size_t>(2 * spike)], &full, 2);
        return Open(WriteWav("spike.wav", Format(1, 44100, 16), data));
    }

    static std::vector<TStroke> Draw(TWaveFileObject& document, int64_t start, int64_t end) {
        TStrokeRecorder canvas;
        const TWaveRect rect{0, 0, 100, 200};
        document.DrawWave(canvas, {rect, rect, 0, 100, start, end});
        return canvas.strokes;
    }
};

// The document's own arrays, scans and samples: a full-scale sample reaches the top at every zoom.
TEST_F(WaveFileDrawingTest, TheDocumentDrawsFromItsPeaksAndSamples) {
    const int64_t spike = 123457;
    auto document = OpenSpike(200000, spike);
    ASSERT_FALSE(document->Peaks.Empty());
    for (const int64_t p : {2000, 300, 256, 3, 1}) {
        // Puts the spike in column 40 of 100. At 2000 frames per column the view runs from 43457
        // to 243457, past the last of the 200000 frames.
        const int64_t start = spike - 40 * p;
        bool reached = false;
        for (const TStroke& s : Draw(*document, start, start + 100 * p)) {
            // Full scale touches the top edge, y 0; one column of rounding is allowed.
            reached = reached || (s.y1 == 0 && std::abs(s.x1 - 40) <= 1);
        }
        EXPECT_TRUE(reached) << p << " frames per column";
    }
}

TEST_F(WaveFileDrawingTest, NothingIsDrawnWhileTheDocumentIsBusyOrUpdating) {
    auto document = OpenSpike(20000, 100);
    EXPECT_FALSE(Draw(*document, 0, 20000).empty());
    {
        TFileLock lock(*document);
        EXPECT_TRUE(Draw(*document, 0, 20000).empty());
    }
    document->BeginUpdate();
    EXPECT_TRUE(Draw(*document, 0, 20000).empty());
    // Swaps one count for the other to test the graphic count, then puts both back so that
    // EndUpdate meets what BeginUpdate left.
    ++document->GraphicUpdateCount;
    --document->UpdateCount;
    EXPECT_TRUE(Draw(*document, 0, 20000).empty());
    --document->GraphicUpdateCount;
    ++document->UpdateCount;
    document->EndUpdate(true);
    EXPECT_FALSE(Draw(*document, 0, 20000).empty());
    document->CloseWorkStream();
    EXPECT_TRUE(Draw(*document, 0, 20000).empty());
}

TEST_F(WaveFileDrawingTest, RecreatingGraphicDataScansAgainAndTellsTheViews) {
    auto document = OpenSpike(20000, 100);
    const std::string cache = document->GraphicCacheName();
    ASSERT_TRUE(fs::exists(cache));
    fs::remove(cache);
    {
        std::ofstream stale(cache);
        stale << "stale";
    }
    RecordingView view;
    document->AddView(&view);
    document->RecreateGraphicData();
    EXPECT_EQ(1u, view.Count(WM_WAVEFILE_CHANGE));
    EXPECT_FALSE(document->Peaks.Empty());
    // The stale text has 5 bytes, so a larger file must have been rewritten.
    EXPECT_GT(fs::file_size(cache), 5u) << "the scan wrote a fresh cache";
    // The view is destroyed before the document, so it has to be unregistered first.
    document->RemoveView(&view);
}

} // namespace
