/*
 * Lets the waveform painter read the document. DrawWave wraps the document in an adapter that
 * passes each question about peaks and samples straight through, and draws only while the work
 * copy is open, the file is free and no update is pending. RecreateGraphicData discards the cached
 * graphic data and tells the document's listeners.
 */
#include <filesystem>
#include <system_error>

#include "document/wave_file_object.h"

namespace {

// The document's peak arrays and samples as the waveform drawing reads them.
class TDocumentDrawSource : public TWaveDrawSource {
public:
    explicit TDocumentDrawSource(TWaveFileObject& document) : document_(document) {}

    int64_t FrameCount() const override { return document_.Info->FrameCount; }
    int Channels() const override { return document_.Channels(); }
    int64_t SampleCount() const override { return document_.Info->GetSampleCount(); }
    int64_t BlockFrames(TPeakResolution resolution) const override {
        return document_.Peaks.BlockFrames(resolution);
    }
    std::span<const float> Peaks(TPeakResolution resolution, int channel) const override {
        // Each resolution has its left and right array side by side: resolution 1 with channel 1
        // gives array 3. A channel above 1 would land in the next resolution's pair.
        return document_.Peaks.Array(static_cast<TPeakArray>(2 * resolution + channel));
    }
    void ScanPeaks(int64_t start, int64_t count, TPeakPair& left, TPeakPair& right) override {
        document_.ScanPeaks(start, count, left.Min, left.Max, right.Min, right.Max);
    }
    float ReadSample(int64_t index) override { return document_.ReadSample(index); }

private:
    TWaveFileObject& document_;
};

} // namespace

void TWaveFileObject::DrawWave(TLineCanvas& canvas, const TWaveDrawArgs& args) {
    if (!Work.IsOpen() || FileBusy() || UpdateCount != 0 || GraphicUpdateCount != 0) {
        return;
    }
    TDocumentDrawSource source(*this);
    DrawWaveform(source, canvas, args);
}

void TWaveFileObject::RecreateGraphicData() {
    if (!Filename.empty()) {
        std::error_code ignored;
        // A cache file that is absent or cannot be removed raises nothing here, and the data is
        // marked invalid either way.
        std::filesystem::remove(GraphicCacheName(), ignored);
    }
    GraphicInvalid = true;
    InvalidateGraphicData();
    Changed();
}
