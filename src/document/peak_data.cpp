#include "document/peak_data.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "base/file_helpers.h"
#include "base/progress.h"
#include "options/wave_options.h"
#include "platform/temp_beside.h"

namespace {

constexpr char kPeakTag[4] = {'G', 'F', 'X', 'F'};
constexpr int kPeakHeaderSize = 48;
constexpr double kUnixEpochAsOleDate = 25569.0;
// From this many coarse blocks on, a scan is shared by two threads.
constexpr int64_t kParallelScanBlocks = 8;

struct TPeakBlocks {
    int64_t coarse = 32768;
    int64_t medium = 8192;
    int64_t fine = 256;
};

TPeakBlocks PeakBlocks() {
    TPeakBlocks blocks;
    if (gWaveOptions != nullptr) {
        blocks.coarse = std::max(gWaveOptions->PeakBlockCoarse, 1);
        blocks.medium = std::max(gWaveOptions->PeakBlockMedium, 1);
        blocks.fine = std::max(gWaveOptions->PeakBlockFine, 1);
    }
    return blocks;
}

// The modification time as an OLE Automation date: days since 30 December 1899.
bool FileTimeAsOleDate(const std::string& name, double& date) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        return false;
    }
    date =
        kUnixEpochAsOleDate + (static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9) / 86400.0;
    return true;
}

struct TPeakHeader {
    std::array<uint8_t, kPeakHeaderSize> bytes{};

    void Fill(double time, int64_t coarse, int64_t medium, int64_t fine, int64_t frames, uint32_t rate) {
        std::memcpy(bytes.data(), kPeakTag, 4);
        std::memcpy(bytes.data() + 4, &time, 8);
        std::memcpy(bytes.data() + 12, &coarse, 8);
        std::memcpy(bytes.data() + 20, &medium, 8);
        std::memcpy(bytes.data() + 28, &fine, 8);
        std::memcpy(bytes.data() + 36, &frames, 8);
        std::memcpy(bytes.data() + 44, &rate, 4);
    }
};

void StorePair(TPeakValues& array, int64_t index, const TExtremes& e) {
    if (2 * index + 1 < static_cast<int64_t>(array.size())) {
        array[2 * index] = e.min;
        array[2 * index + 1] = e.max;
    }
}

// The extremes of a coarser resolution gathered from the fine blocks it holds, stored when its
// block is full or the scan ends.
struct TNestedExtremes {
    TNestedExtremes(TPeakValues& leftPeaks, TPeakValues& rightPeaks, int64_t finePer)
        : left(leftPeaks), right(rightPeaks), finePerBlock(finePer) {}

    TPeakValues& left;
    TPeakValues& right;
    int64_t finePerBlock;
    TExtremes l, r;
    int64_t held = 0;

    void Add(int64_t fineIndex, const TExtremes& fl, const TExtremes& fr) {
        l.Add(fl);
        r.Add(fr);
        if (++held == finePerBlock) {
            Store(fineIndex);
        }
    }
    void Store(int64_t fineIndex) {
        StorePair(left, fineIndex / finePerBlock, l);
        StorePair(right, fineIndex / finePerBlock, r);
        l = r = TExtremes{};
        held = 0;
    }
    void Finish(int64_t nextFineIndex) {
        if (held > 0) {
            Store(nextFineIndex - 1);
        }
    }
};

// The cache file for reading, or -1: anything but a regular file (a FIFO, a device) counts as no
// cache, and opening it never blocks.
int OpenCache(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string TPeakData::CacheName(const std::string& audioFile) {
    return ReplaceFileExt(audioFile, ".wgxf");
}

void TPeakData::Free() {
    for (auto& array : arrays_) {
        array.clear();
        array.shrink_to_fit();
    }
    counts_ = {};
    validFrames_ = 0;
}

void TPeakData::ChangedFrom(int64_t frame) {
    frame = std::max<int64_t>(frame, 0);
    int64_t valid = validFrames_.load();
    while (frame < valid && !validFrames_.compare_exchange_weak(valid, frame)) {
    }
}

// Sizes the arrays for the current counts; the first keptEntries[r] pairs of each resolution
// (coarse, medium, fine) stay. An edit changes the length by a little, so the arrays keep their
// capacity and grow it by half again when it is short: most length changes neither move nor
// clear them, and when they must move, only the kept entries do. The entries of the frames from
// the kept ones on are left for the scan or the cache read that follows to write; only the entries
// behind the last frame, which no scan writes, are cleared here.
void TPeakData::Prepare(const std::array<int64_t, 3>& keptEntries) {
    for (size_t a = 0; a < arrays_.size(); ++a) {
        auto& array = arrays_[a];
        const size_t r = a / 2;
        const auto size = static_cast<size_t>(2 * counts_[r]);
        if (size > array.capacity()) {
            array.resize(std::min(array.size(), static_cast<size_t>(2 * keptEntries[r])));
            array.reserve(size + size / 2);
        }
        array.resize(size);
    }
    ClearEntries(frames_, std::numeric_limits<int64_t>::max());
}

// Clears the entries of each resolution whose blocks begin in frames [from, to).
void TPeakData::ClearEntries(int64_t from, int64_t to) {
    for (size_t a = 0; a < arrays_.size(); ++a) {
        auto& array = arrays_[a];
        const int64_t block = blockSizes_[a / 2];
        const auto pairs = static_cast<int64_t>(array.size() / 2);
        const int64_t first = std::min(pairs, from / block + (from % block != 0));
        const int64_t last = std::min(pairs, to / block + (to % block != 0));
        if (first < last)
            std::fill(array.begin() + 2 * first, array.begin() + 2 * last, 0.0f);
    }
}

bool TPeakData::Nested() const {
    return blockSizes_[0] % blockSizes_[1] == 0 && blockSizes_[1] % blockSizes_[2] == 0;
}

void TPeakData::PutFine(int64_t index, const TExtremes& left, const TExtremes& right) {
    StorePair(arrays_[paFineL], index, left);
    StorePair(arrays_[paFineR], index, right);
}

// A coarser entry holds the extremes of the fine entries of its frames, as a scan gathers them.
void TPeakData::GatherCoarser(int64_t firstFine, int64_t lastFine) {
    const int64_t fine = blockSizes_[2];
    const int64_t fineEntries = (frames_ + fine - 1) / fine;
    const auto fineAt = [this](TPeakArray which, int64_t index) {
        const TPeakValues& array = arrays_[which];
        return TExtremes{array[static_cast<size_t>(2 * index)], array[static_cast<size_t>(2 * index + 1)]};
    };
    for (size_t resolution = 0; resolution < 2; ++resolution) {
        const int64_t finePer = blockSizes_[resolution] / fine;
        for (int64_t block = firstFine / finePer; block <= lastFine / finePer; ++block) {
            TExtremes l, r;
            for (int64_t i = block * finePer; i < std::min((block + 1) * finePer, fineEntries); ++i) {
                l.Add(fineAt(paFineL, i));
                r.Add(fineAt(paFineR, i));
            }
            StorePair(arrays_[2 * resolution], block, l);
            StorePair(arrays_[2 * resolution + 1], block, r);
        }
    }
}

bool TPeakData::CacheMatches(const TPeakSource& source) const {
    const TPeakBlocks blocks = PeakBlocks();
    const int64_t frames = source.frames;
    double time = 0;
    if (!FileTimeAsOleDate(source.audioFile, time)) {
        return false;
    }
    TPeakHeader expected;
    expected.Fill(time, frames / blocks.coarse + 100, frames / blocks.medium + 100,
                  frames / blocks.fine + 100, frames, source.format.nSamplesPerSec);
    const int fd = OpenCache(CacheName(source.audioFile));
    if (fd < 0) {
        return false;
    }
    TPeakHeader stored;
    struct stat st {};
    const bool ok =
        ::pread(fd, stored.bytes.data(), kPeakHeaderSize, 0) == kPeakHeaderSize && ::fstat(fd, &st) == 0;
    ::close(fd);
    const int64_t pairs = 2 * (frames / blocks.coarse + frames / blocks.medium + frames / blocks.fine + 300);
    return ok && stored.bytes == expected.bytes && st.st_size == kPeakHeaderSize + pairs * 8;
}

// A cache holding what no scan gives is no cache: it is scanned again. A scan's minimum is never
// above 0 nor its maximum below, both are finite, and integer samples give at most 128/127.
bool TPeakData::ReadCache(const TPeakSource& source) {
    const bool integer = source.format.wFormatTag == WAVE_FORMAT_PCM;
    const float limit = integer ? 128.0f / 127.0f : std::numeric_limits<float>::max();
    const auto possible = [limit](const TPeakValues& array) {
        for (size_t i = 0; i + 1 < array.size(); i += 2) {
            if (!(array[i] <= 0 && array[i] >= -limit && array[i + 1] >= 0 && array[i + 1] <= limit)) {
                return false;
            }
        }
        return true;
    };
    const int fd = OpenCache(CacheName(source.audioFile));
    if (fd < 0) {
        return false;
    }
    off_t position = kPeakHeaderSize;
    bool ok = true;
    for (auto& array : arrays_) {
        const auto bytes = static_cast<ssize_t>(array.size() * sizeof(float));
        ok =
            ok && ::pread(fd, array.data(), static_cast<size_t>(bytes), position) == bytes && possible(array);
        position += bytes;
    }
    ::close(fd);
    return ok;
}

// Written to a fresh file beside the cache that replaces it by a rename, so a link in the cache's
// place is replaced, never followed; one that a kill left is removed when the audio file is opened
// again. A folder that cannot be written is no error.
bool TPeakData::WriteCache(const TPeakSource& source) {
    TTempBeside temp(CacheName(source.audioFile), TTargetName::ReplaceName);
    const int fd = temp.Made() ? ::open(temp.Name().c_str(), O_WRONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        return false;
    }
    double time = 0;
    FileTimeAsOleDate(source.audioFile, time);
    TPeakHeader header;
    header.Fill(time, counts_[0], counts_[1], counts_[2], frames_, source.format.nSamplesPerSec);
    bool ok = ::write(fd, header.bytes.data(), kPeakHeaderSize) == kPeakHeaderSize;
    for (const auto& array : arrays_) {
        const auto bytes = static_cast<ssize_t>(array.size() * sizeof(float));
        ok = ok && ::write(fd, array.data(), static_cast<size_t>(bytes)) == bytes;
    }
    ok = ::fchmod(fd, 0644) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && temp.ReplaceTarget();
}

// One scan per resolution, as the block sizes do not nest.
void TPeakData::ScanEachResolution(const TPeakSource& source) {
    const TPeakBlocks blocks = PeakBlocks();
    for (int pass = 0; pass < 3; ++pass) {
        const int64_t block = pass == 0 ? blocks.coarse : pass == 1 ? blocks.medium : blocks.fine;
        auto& left = arrays_[2 * pass];
        auto& right = arrays_[2 * pass + 1];
        const char* status = pass == 0   ? "Calculating coarse graphic"
                             : pass == 1 ? "Calculating medium graphic"
                                         : "Calculating fine graphic";
        int64_t index = 0;
        for (int64_t s = 0; s < frames_; s += block, ++index) {
            TExtremes l, r;
            Scan(source, s, block, l.min, l.max, r.min, r.max);
            StorePair(left, index, l);
            StorePair(right, index, r);
            if ((index & 255) == 0) {
                UpdateProgress(static_cast<int>(s * 100 / frames_), status);
            }
        }
    }
}

// The fine blocks nest in the medium and coarse ones, so one sequential read gives all three:
// the extremes of a coarser block are the extremes of the fine blocks it holds. Scans the frames
// [from, to), from being the start of a coarse block; true when every frame could be read.
bool TPeakData::ScanNestedRange(const TPeakSource& source, int64_t from, int64_t to, bool showProgress) {
    const WAVEFORMATEX& format = source.format;
    const int64_t fine = blockSizes_[2];
    const int blockAlign = std::max<int>(format.nBlockAlign, 1);
    const int64_t chunkBlocks = std::max<int64_t>(1, (1 << 20) / (fine * blockAlign));
    // Reads go in chunks of about 1 MiB, but a short range (a small file, the tail behind an edit)
    // takes only the buffer it reads into: the buffer is made for every scan.
    const int64_t chunkFrames = std::min(chunkBlocks * fine, std::max<int64_t>(to - from, 0));
    std::vector<uint8_t> raw(static_cast<size_t>(chunkFrames * blockAlign));
    std::vector<float> samples;
    int64_t index = from / fine;
    TNestedExtremes medium{arrays_[paMediumL], arrays_[paMediumR], blockSizes_[1] / fine};
    TNestedExtremes coarse{arrays_[paCoarseL], arrays_[paCoarseR], blockSizes_[0] / fine};
    bool complete = true;
    for (int64_t start = from; complete && start < to; start += chunkFrames) {
        const int64_t frames = std::min(chunkFrames, to - start);
        const int64_t got =
            source.work.ReadAt(raw.data(), frames * blockAlign, source.work.FramePosition(start)) /
            blockAlign;
        for (int64_t f = 0; f < got; f += fine, ++index) {
            const int64_t n = std::min(fine, got - f);
            TExtremes l, r;
            BlockExtremes(raw.data() + f * blockAlign, n, format, samples, l, r);
            StorePair(arrays_[paFineL], index, l);
            StorePair(arrays_[paFineR], index, r);
            medium.Add(index, l, r);
            coarse.Add(index, l, r);
        }
        complete = got == frames;
        if (showProgress) {
            UpdateProgress(static_cast<int>((start + frames - from) * 100 / (to - from)),
                           "Calculating graphic");
        }
    }
    medium.Finish(index);
    coarse.Finish(index);
    // The entries of what could not be read show silence, not what they held before the edit.
    if (!complete)
        ClearEntries(index * fine, to);
    return complete;
}

// A long scan is split at a coarse block in the middle and the later half is scanned on a second
// thread: the halves fill different entries and read the file at their own positions.
// Entries the scan was to write and could not are cleared, so they show silence.
bool TPeakData::ScanNested(const TPeakSource& source, int64_t from) {
    if (!source.readable) {
        ClearEntries(from, frames_);
        return false;
    }
    const int64_t coarse = blockSizes_[0];
    const int64_t middle = (from + frames_) / 2 / coarse * coarse;
    std::thread later;
    bool laterComplete = false;
    if (frames_ - from >= kParallelScanBlocks * coarse) {
        try {
            later = std::thread([&] {
                try {
                    laterComplete = ScanNestedRange(source, middle, frames_, false);
                } catch (const std::exception&) {
                    ClearEntries(middle, frames_);
                    laterComplete = false;
                }
            });
        } catch (const std::system_error&) {
        }
    }
    const int64_t end = later.joinable() ? middle : frames_;
    bool complete = false;
    try {
        complete = ScanNestedRange(source, from, end, true);
    } catch (...) {
        ClearEntries(from, end);
        if (later.joinable()) {
            later.join();
        }
        throw;
    }
    if (!later.joinable()) {
        return complete;
    }
    later.join();
    return complete && laterComplete;
}

bool TPeakData::Build(const TPeakSource& source, bool rebuild, bool writeCache) {
    const TPeakBlocks blocks = PeakBlocks();
    const std::array<int64_t, 3> sizes{blocks.coarse, blocks.medium, blocks.fine};
    const bool nested = blocks.coarse % blocks.medium == 0 && blocks.medium % blocks.fine == 0;
    const int64_t frames = source.frames;
    // Entries of whole coarse blocks before the first changed frame are kept as they are.
    int64_t kept = 0;
    if (rebuild && nested && sizes == blockSizes_ && !Empty()) {
        kept = std::min({validFrames_.load(), frames_, frames}) / blocks.coarse * blocks.coarse;
    }
    validFrames_ = 0;
    blockSizes_ = sizes;
    frames_ = frames;
    counts_ = {frames / blocks.coarse + 100, frames / blocks.medium + 100, frames / blocks.fine + 100};
    Prepare({kept / blocks.coarse, kept / blocks.medium, kept / blocks.fine});
    bool complete = !rebuild && ReadCache(source);
    if (!rebuild && !complete) {
        rebuild = true;
        Prepare({0, 0, 0});
    }
    if (rebuild) {
        ShowProgress(0, "Working", "Creating Graphic Data", "", 1000);
        if (nested) {
            complete = ScanNested(source, kept);
        } else {
            ScanEachResolution(source);
        }
        if (writeCache) {
            WriteCache(source);
        }
        HideProgress();
    }
    validFrames_ = complete ? frames_ : 0;
    return rebuild;
}

void TPeakData::Scan(const TPeakSource& source, int64_t start, int64_t count, float& leftMin, float& leftMax,
                     float& rightMin, float& rightMax) {
    TExtremes left, right;
    leftMin = leftMax = rightMin = rightMax = 0;
    if (!source.readable) {
        return;
    }
    const WAVEFORMATEX& format = source.format;
    const int blockAlign = std::max<int>(format.nBlockAlign, 1);
    const int64_t frames = std::min(count, source.frames - start);
    const int64_t chunkFrames =
        std::max<int64_t>(1, (format.wBitsPerSample == 24 ? 30000 : 65536) / blockAlign);
    scratch_.resize(static_cast<size_t>(chunkFrames * blockAlign));
    std::vector<float> samples;
    for (int64_t done = 0; done < frames;) {
        const int64_t n = std::min(chunkFrames, frames - done);
        const int64_t bytes =
            source.work.ReadAt(scratch_.data(), n * blockAlign, source.work.FramePosition(start + done));
        const int64_t got = bytes / blockAlign;
        if (got <= 0) {
            break;
        }
        TExtremes l, r;
        BlockExtremes(scratch_.data(), got, format, samples, l, r);
        left.Add(l);
        right.Add(r);
        done += got;
    }
    leftMin = left.min;
    leftMax = left.max;
    rightMin = right.min;
    rightMax = right.max;
}
