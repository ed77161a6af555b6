/*
 * Connects the document to its peak data, gathering the work stream, format, length and file name
 * afresh for each build or scan. The stream is marked readable only while it is open and the file
 * is not busy.
 */
#include "document/wave_file_object.h"

TPeakSource TWaveFileObject::PeakSource() const {
    return {Work, Info->WorkFormat, LengthInFrames(), Filename, Work.IsOpen() && !FileBusy()};
}

std::string TWaveFileObject::GraphicCacheName() const {
    return TPeakData::CacheName(Filename);
}

void TWaveFileObject::FreeGraphicData() {
    Peaks.Free();
}

void TWaveFileObject::BuildGraphicData() {
    if (Destroying || GraphicUpdateCount > 0 || !GraphicEnabled || Filename.empty() || !Info->Opened) {
        return;
    }
    const TPeakSource source = PeakSource();
    // A cache that still matches can be loaded without a rebuild, and peaks already in memory then
    // need no work.
    const bool rebuild = GraphicInvalid || !Peaks.CacheMatches(source);
    if (!rebuild && !Peaks.Empty()) {
        return;
    }
    GraphicInvalid = false;
    ++UpdateCount;
    if (Peaks.Build(source, rebuild, DiskMatchesWork)) {
        GraphicBuilt = true;
    }
    --UpdateCount;
}

void TWaveFileObject::ScanPeaks(int64_t start, int64_t count, float& leftMin, float& leftMax, float& rightMin,
                                float& rightMax) {
    Peaks.Scan(PeakSource(), start, count, leftMin, leftMax, rightMin, rightMax);
}
