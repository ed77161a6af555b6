#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "audiofile/wave_format.h"
#include "document/peak_extremes.h"
#include "document/peak_values.h"
#include "document/work_copy.h"

// What a peak build reads: the samples of the work copy, and the audio file beside which the
// peak cache file lies (its modification time is stored in the cache).
struct TPeakSource {
    const TWorkCopy& work;
    WAVEFORMATEX format;
    int64_t frames;
    std::string audioFile;
    // The work copy is open and no edit holds it.
    bool readable;
};

// The six peak arrays, in the order of the cache file.
enum TPeakArray { paCoarseL, paCoarseR, paMediumL, paMediumR, paFineL, paFineR };

// A document's peak data: the minimum and maximum of every block of frames at three
// resolutions, for both channels, loaded from the peak cache file beside the audio file or
// scanned from the work copy. Each array holds count pairs (min, max); the count of a resolution
// is length div block + 100, the entries behind the last block stay 0.
class TPeakData {
public:
    const TPeakValues& Array(TPeakArray which) const { return arrays_[which]; }
    bool Empty() const { return arrays_[paCoarseL].empty(); }
    // The length at which the arrays were built, and the counts of the three resolutions.
    int64_t Frames() const { return frames_; }
    int64_t CoarseCount() const { return counts_[0]; }
    int64_t MediumCount() const { return counts_[1]; }
    int64_t FineCount() const { return counts_[2]; }
    // Frames per entry of the coarse (0), medium (1) and fine (2) arrays.
    int64_t BlockFrames(int resolution) const { return blockSizes_[static_cast<size_t>(resolution)]; }

    void Free();
    // Frames from here on were changed: their entries are scanned again at the next build.
    void ChangedFrom(int64_t frame);
    // The leading frames whose entries still hold the extremes of the work data.
    int64_t ValidFrames() const { return validFrames_.load(); }
    void SetValidFrames(int64_t frames) { validFrames_ = frames; }

    // The coarser blocks are made of whole fine blocks.
    bool Nested() const;
    // An edit that knows the extremes of the frames it wrote puts them in place of a scan: the
    // fine entry of the block index, then the medium and coarse entries of the fine entries from
    // firstFine to lastFine, gathered from the fine entries as a scan gathers them. Only for
    // nested blocks, at the length the arrays were built at.
    void PutFine(int64_t index, const TExtremes& left, const TExtremes& right);
    void GatherCoarser(int64_t firstFine, int64_t lastFine);

    static std::string CacheName(const std::string& audioFile);
    // The cache beside the source's audio file has the header its current data would get.
    bool CacheMatches(const TPeakSource& source) const;
    // Loads the arrays from the cache or, with rebuild or when that fails, scans the work data
    // and (with writeCache) stores the result in the cache. Answers whether it scanned.
    bool Build(const TPeakSource& source, bool rebuild, bool writeCache);
    // The extremes of frames [start, start + count) of the work data; all 0 when it cannot be read.
    void Scan(const TPeakSource& source, int64_t start, int64_t count, float& leftMin, float& leftMax,
              float& rightMin, float& rightMax);

private:
    bool ReadCache(const TPeakSource& source);
    bool WriteCache(const TPeakSource& source);
    void Prepare(const std::array<int64_t, 3>& keptEntries);
    void ClearEntries(int64_t from, int64_t to);
    void ScanEachResolution(const TPeakSource& source);
    bool ScanNested(const TPeakSource& source, int64_t from);
    bool ScanNestedRange(const TPeakSource& source, int64_t from, int64_t to, bool showProgress);

    std::array<TPeakValues, 6> arrays_;
    // Coarse, medium and fine.
    std::array<int64_t, 3> counts_{};
    std::array<int64_t, 3> blockSizes_{32768, 8192, 256};
    int64_t frames_ = 0;
    std::atomic<int64_t> validFrames_{0};
    std::vector<uint8_t> scratch_;
};
