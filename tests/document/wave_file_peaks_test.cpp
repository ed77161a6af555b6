/*
 * Checks the minimum and maximum arrays that a document builds for drawing its wave, at blocks of
 * 32768, 8192 and 256 frames, and the .wgxf cache beside the sound file. Opening either scans the
 * samples or reads the cache; edits rebuild in memory from the first changed block on. Results are
 * compared with a plain reference scan, with a full rebuild or with values worked out by hand.
 * Scans are counted through the progress handler, which tells a cache hit from a new scan.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include "base/progress.h"
#include "support/document_fixture.h"

namespace fs = std::filesystem;

namespace {

// Records the task name of each progress display, so that a test can tell whether opening a file
// scanned its samples or took the peaks from the cache.
class WaveFilePeaksTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ProgressHandler progress;
        progress.show = [this](int, const std::string&, const std::string& task, const std::string&, int) {
            tasks.push_back(task);
        };
        SetProgressHandler(progress);
    }
    void TearDown() override {
        // The handler holds this fixture's address, so it has to be taken out before the fixture
        // is destroyed.
        SetProgressHandler({});
        DocumentTest::TearDown();
    }
    size_t Scans() const {
        // Matches the task text exactly. If the text shown by the scan changes, this count drops
        // to zero and the cache tests fail.
        return static_cast<size_t>(std::count(tasks.begin(), tasks.end(), "Creating Graphic Data"));
    }

    std::vector<std::string> tasks;
};

TEST_F(WaveFilePeaksTest, ArraysHoldOneEntryPerBlockPlusAHundredSpare) {
    std::vector<uint8_t> data(100000 * 4, 0);
    const int16_t spike = 16000;
    // Sets the first two bytes of a 4-byte frame, which is the left sample of frame 50000. The
    // right channel stays silent.
    std::memcpy(&data[50000 * 4], &spike, 2);
    auto document = Open(WriteWav("long.wav", Format(2, 44100, 16), data));
    // The count is the whole blocks plus 100: 100000 / 32768 = 3 gives 103, 100000 / 8192 = 12
    // gives 112 and 100000 / 256 = 390 gives 490. The last partial block uses the first of the
    // spare entries.
    EXPECT_EQ(103, document->Peaks.CoarseCount());
    EXPECT_EQ(112, document->Peaks.MediumCount());
    EXPECT_EQ(490, document->Peaks.FineCount());
    EXPECT_EQ(100000, document->Peaks.Frames());
    const int fine = 50000 / 256;
    // Each entry is a pair, the minimum at 2 * i and the maximum at 2 * i + 1. Frame 50000 falls
    // into fine block 195 and coarse block 1. The minimum remains 0 because extremes start from 0.
    EXPECT_FLOAT_EQ(16000 / 32767.0f, document->Peaks.Array(paFineL)[2 * fine + 1]);
    EXPECT_EQ(0.0f, document->Peaks.Array(paFineL)[2 * fine]);
    EXPECT_EQ(0.0f, document->Peaks.Array(paFineR)[2 * fine + 1]);
    EXPECT_FLOAT_EQ(16000 / 32767.0f, document->Peaks.Array(paCoarseL)[2 * 1 + 1]);
    // Four coarse blocks are in use, three full ones and the partial one, so the entries from 4 on
    // are spare and must be zero. For the fine array the same holds from 391.
    for (int i = 2 * 4; i < 2 * 103; ++i) {
        ASSERT_EQ(0.0f, document->Peaks.Array(paCoarseL)[i]);
    }
    for (int i = 2 * 391; i < 2 * 490; ++i) {
        ASSERT_EQ(0.0f, document->Peaks.Array(paFineL)[i]);
    }
    const std::string cache = dir + "long.wgxf";
    // A header of 48 bytes, then for each of the two channels 8 bytes per entry, two floats. That
    // makes 48 + 16 * 705 = 11328 bytes.
    EXPECT_EQ(48u + 8u * 2u * (103u + 112u + 490u), fs::file_size(cache));
    EXPECT_EQ("GFXF", std::string(reinterpret_cast<const char*>(ReadBytes(cache).data()), 4));
}

// One sample of the test files as the peaks scale it: 8-bit over 127, 16-bit over 32767.
float PeakSample(const uint8_t* p, const WAVEFORMATEX& format) {
    switch (format.wBitsPerSample) {
    case 8:
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -128 / 127, slightly beyond
        // -1.
        return static_cast<float>(*p - 128) / 127.0f;
    case 16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return static_cast<float>(v) / 32767.0f;
    }
    case 24:
        // The three little-endian bytes go into the upper part of a 32-bit word, and the shift
        // back by 8 extends the sign: 00 00 80 becomes 0x80000000 and then -8388608, which gives
        // -1.0.
        return static_cast<float>(
            (int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0);
    default: {
        if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        int32_t v;
        std::memcpy(&v, p, 4);
        // Divides in double and rounds to float once. The tests compare exactly, so another order
        // of rounding could differ in the last bit.
        return static_cast<float>(v / 2147483648.0);
    }
    }
}

// Minimum and maximum of a channel over frames, starting from 0, passing over NaNs and taking an
// infinity as the largest finite value of its sign.
std::pair<float, float> ReferenceExtremes(const std::vector<uint8_t>& data, const WAVEFORMATEX& format,
                                          int channel, int64_t start, int64_t count) {
    float low = 0, high = 0;
    const int64_t frames = static_cast<int64_t>(data.size()) / format.nBlockAlign;
    // A mono file has no right channel; its right peaks are expected to be zero, not a copy of the
    // left.
    if (channel >= format.nChannels) {
        return {low, high};
    }
    for (int64_t f = start; f < std::min(frames, start + count); ++f) {
        const float v = PeakSample(
            &data[static_cast<size_t>(f * format.nBlockAlign + channel * format.wBitsPerSample / 8)], format);
        // A comparison with NaN is false, so a NaN leaves both extremes as they were. Writing
        // these lines with the operands turned round would let it through. A negative zero does
        // not replace the starting 0 either.
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    constexpr float kLargest = std::numeric_limits<float>::max();
    // Infinities are limited after the loop, which has the same result as limiting each sample.
    return {std::max(low, -kLargest), std::min(high, kLargest)};
}

// Long enough for the scan to be shared by two threads; every size and channel count, float data
// with NaNs, infinities and signed zeros among random values.
TEST_F(WaveFilePeaksTest, EveryEntryHoldsTheExtremesOfItsBlock) {
    // No multiple of any block size, so each array ends in a partial block: 300001 - 9 * 32768
    // leaves 5089 frames for the last coarse entry and 300001 - 1171 * 256 leaves 225 for the last
    // fine one.
    constexpr int64_t kFrames = 300001;
    for (const auto& [bits, channels, tag] :
         {std::tuple{8, 2, WAVE_FORMAT_PCM}, std::tuple{8, 1, WAVE_FORMAT_PCM},
          std::tuple{16, 2, WAVE_FORMAT_PCM}, std::tuple{16, 1, WAVE_FORMAT_PCM},
          std::tuple{24, 2, WAVE_FORMAT_PCM}, std::tuple{32, 2, WAVE_FORMAT_PCM},
          std::tuple{32, 2, WAVE_FORMAT_IEEE_FLOAT}, std::tuple{32, 1, WAVE_FORMAT_IEEE_FLOAT}}) {
        const WAVEFORMATEX format = Format(channels, 44100, bits, tag);
        std::vector<uint8_t> data(static_cast<size_t>(kFrames * channels * bits / 8));
        uint32_t seed = 12345;
        for (auto& b : data) {
            seed = seed * 1103515245 + 12345;
            // Takes the top byte, since the low bits of such a generator repeat after a few steps.
            // The seed is fixed, so a failure comes back on each run.
            b = static_cast<uint8_t>(seed >> 24);
        }
        if (tag == WAVE_FORMAT_IEEE_FLOAT) {
            const float special[] = {NAN, INFINITY, -INFINITY, -0.0f, 0.0f, 1.5f, -1.5f};
            for (size_t i = 0; i < data.size() / 4; ++i) {
                seed = seed * 1103515245 + 12345;
                // About one value in 97 is a special one; the others lie from -1 up to just below
                // 1. A 24-bit integer fits a float exactly, so the scaling adds no rounding of its
                // own.
                const float v =
                    seed % 97 == 0 ? special[seed % 7] : static_cast<float>(seed >> 8) / 16777216.0f * 2 - 1;
                std::memcpy(&data[4 * i], &v, 4);
            }
        }
        const std::string what = std::to_string(bits) + " bits, tag " + std::to_string(tag) + ", " +
                                 std::to_string(channels) + " channels";
        // Size, tag and channel count are all in the name, because 32-bit integer and 32-bit float
        // files would otherwise share one file and one cache.
        auto document = Open(WriteWav("r" + std::to_string(bits) + "_" + std::to_string(tag) + "_" +
                                          std::to_string(channels) + ".wav",
                                      format, data));
        for (const auto& [block, left, right] :
             {std::tuple{32768, &document->Peaks.Array(paCoarseL), &document->Peaks.Array(paCoarseR)},
              std::tuple{8192, &document->Peaks.Array(paMediumL), &document->Peaks.Array(paMediumR)},
              std::tuple{256, &document->Peaks.Array(paFineL), &document->Peaks.Array(paFineR)}}) {
            for (int64_t i = 0; i * block < kFrames; ++i) {
                const auto [lmin, lmax] = ReferenceExtremes(data, format, 0, i * block, block);
                const auto [rmin, rmax] = ReferenceExtremes(data, format, 1, i * block, block);
                ASSERT_EQ(lmin, (*left)[2 * i]) << what << ", block " << block << " entry " << i;
                ASSERT_EQ(lmax, (*left)[2 * i + 1]) << what << ", block " << block << " entry " << i;
                ASSERT_EQ(rmin, (*right)[2 * i]) << what << ", block " << block << " entry " << i;
                ASSERT_EQ(rmax, (*right)[2 * i + 1]) << what << ", block " << block << " entry " << i;
                float smin, smax, srmin, srmax;
                // Scans the samples directly and must agree with the stored entry. For the last
                // block the range runs past the end, 299776 + 256 = 300032 against 300001 frames,
                // and has to be cut there.
                document->ScanPeaks(i * block, block, smin, smax, srmin, srmax);
                ASSERT_EQ(std::tuple(lmin, lmax, rmin, rmax), std::tuple(smin, smax, srmin, srmax))
                    << what << ", scan of block " << block << " entry " << i;
            }
        }
    }
}

// Float files made elsewhere may hold what no sound is: infinities, NaNs, huge values. Their
// peaks stay finite, whether the file is edited in place or through a work copy, so the views can
// scale them and the next open takes them from the cache instead of scanning again.
TEST_F(WaveFilePeaksTest, AFloatFileWithInfinitiesAndNaNsGivesFinitePeaksThatTheCacheKeeps) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Five stereo frames. The left channel holds 1.5e20, NaN, infinity, -0.5 and NaN, so its
    // extremes are -0.5 and the largest float. The right holds -infinity, 0.25, NaN, NaN and
    // -infinity, which gives minus the largest float and 0.25.
    const float samples[] = {1.5e20f, -inf, nan, 0.25f, inf, nan, -0.5f, nan, nan, -inf};
    std::vector<uint8_t> data(sizeof(samples));
    std::memcpy(data.data(), samples, sizeof(samples));
    constexpr float kLargest = std::numeric_limits<float>::max();
    for (const bool direct : {false, true}) {
        gWaveOptions->PCMDirect = direct;
        // Keeps the offline copy in float. In a 16-bit copy the infinities and NaNs would be gone
        // before the scan.
        gWaveOptions->OfflineBits = 32;
        // Each mode has its own file, so the second round cannot find the cache that the first one
        // wrote.
        const std::string name = WriteWav(direct ? "direct.wav" : "offline.wav",
                                          Format(2, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), data);
        const size_t scansBefore = Scans();
        auto document = Open(name);
        ASSERT_EQ(5, document->LengthInFrames());
        for (const TPeakArray which : {paCoarseL, paMediumL, paFineL}) {
            EXPECT_EQ(-0.5f, document->Peaks.Array(which)[0]) << "direct " << direct;
            EXPECT_EQ(kLargest, document->Peaks.Array(which)[1]) << "direct " << direct;
        }
        for (const TPeakArray which : {paCoarseR, paMediumR, paFineR}) {
            EXPECT_EQ(-kLargest, document->Peaks.Array(which)[0]) << "direct " << direct;
            EXPECT_EQ(0.25f, document->Peaks.Array(which)[1]) << "direct " << direct;
        }
        float leftMin, leftMax, rightMin, rightMax;
        document->ScanPeaks(0, 5, leftMin, leftMax, rightMin, rightMax);
        EXPECT_EQ(std::tuple(-0.5f, kLargest, -kLargest, 0.25f),
                  std::tuple(leftMin, leftMax, rightMin, rightMax));
        // A copy of the array, since the original goes with the document on the next line.
        const auto peaks = document->Peaks.Array(paFineR);
        document.reset();
        auto reopened = Open(name);
        EXPECT_EQ(scansBefore + 1, Scans()) << "direct " << direct << ": the second open reads the cache";
        EXPECT_EQ(peaks, reopened->Peaks.Array(paFineR));
    }
}

TEST_F(WaveFilePeaksTest, UnchangedFileReusesItsCacheAndATouchedOneIsScannedAgain) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    auto first = Open(name);
    EXPECT_EQ(1u, Scans());
    const auto peaks = first->Peaks.Array(paMediumR);
    first.reset();
    auto second = Open(name);
    EXPECT_EQ(1u, Scans()) << "read from the cache";
    EXPECT_EQ(peaks, second->Peaks.Array(paMediumR));
    second.reset();
    // Moves the time of the file and leaves its content alone. The cache is thus judged by the
    // file's time, and the samples are not compared.
    fs::last_write_time(name, fs::last_write_time(name) + std::chrono::seconds(5));
    auto third = Open(name);
    EXPECT_EQ(2u, Scans());
}

TEST_F(WaveFilePeaksTest, PeaksOfUnsavedEditsStayInMemory) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    auto document = Open(name);
    const auto cacheBefore = ReadBytes(dir + "song.wgxf");
    // The edit halves the document in memory. Its peaks must not reach the cache, which describes
    // the file on disk: the unsaved document is dropped and the next open must show all 40000
    // frames.
    ASSERT_TRUE(document->DeleteFrames(0, 20000, false));
    EXPECT_EQ(20000, document->Peaks.Frames());
    EXPECT_EQ(cacheBefore, ReadBytes(dir + "song.wgxf"));
    document.reset();
    auto reopened = Open(name);
    EXPECT_EQ(40000, reopened->Peaks.Frames());
}

TEST_F(WaveFilePeaksTest, AFolderThatCannotBeWrittenIsNoError) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes everywhere";
    }
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    // The write permission goes after the file is written and comes back before the checks, so
    // that a failing check cannot leave behind a folder that resists cleaning up.
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    auto document = Open(name);
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(fs::exists(dir + "song.wgxf"));
    // The peaks must be there in memory even though they could not be stored.
    EXPECT_GT(document->Peaks.Array(paCoarseL)[1], 0.0f);
}

// Runs for the superuser too, who can write into any folder: a folder standing where the cache
// would go cannot be replaced by it.
TEST_F(WaveFilePeaksTest, ACacheThatCannotBeWrittenIsNoError) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    fs::remove(dir + "song.wgxf");
    // The inner folder keeps the outer one from being empty, so a plain remove cannot clear the
    // way for the cache.
    fs::create_directories(dir + "song.wgxf/inside");
    auto document = Open(name);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(fs::is_directory(dir + "song.wgxf/inside"));
    EXPECT_GT(document->Peaks.Array(paCoarseL)[1], 0.0f);
}

TEST_F(WaveFilePeaksTest, ALinkInPlaceOfTheCacheIsReplacedNotFollowed) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    const std::string elsewhere = dir + "precious.txt";
    std::ofstream(elsewhere) << "keep me";
    fs::remove(dir + "song.wgxf");
    fs::create_symlink(elsewhere, dir + "song.wgxf");
    auto document = Open(name);
    EXPECT_FALSE(fs::is_symlink(dir + "song.wgxf"));
    // "keep me" is 7 bytes long. A cache written through the link would have changed the size of
    // the target.
    EXPECT_EQ(7u, fs::file_size(elsewhere));
}

TEST_F(WaveFilePeaksTest, DirectlyEditedFileWithTrailingChunksHasThePeaksOfItsSamples) {
    gWaveOptions->PCMDirect = true;
    const auto data = Pcm16(30000, 2);
    const std::string plain = WriteWav("plain.wav", Format(2, 44100, 16), data);
    const std::string withChunk = WriteWav("chunk.wav", Format(2, 44100, 16), data);
    {
        std::ofstream out(withChunk, std::ios::binary | std::ios::app);
        // A LIST chunk with a length of 8 and eight bytes of 0x7f. Read as 16-bit samples they
        // would be 32639, close to full scale, and show up in the last fine block. Only 16 bytes
        // are written, without the terminating zero of the literal.
        const char chunk[] = "LIST\x08\x00\x00\x00\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f";
        out.write(chunk, 16);
    }
    auto a = Open(plain);
    // The extra scope above has closed the stream, so the chunk is on disk before the file is
    // opened.
    auto b = Open(withChunk);
    EXPECT_EQ(a->Peaks.Array(paFineL), b->Peaks.Array(paFineL));
    EXPECT_EQ(a->Peaks.Array(paFineR), b->Peaks.Array(paFineR));
}

// Every peak array of a document, to compare one build with another.
std::vector<TPeakValues> AllPeaks(const TWaveFileObject& document) {
    // Returns copies, so a result stays as it was when the document rebuilds or frees its arrays.
    return {document.Peaks.Array(paCoarseL), document.Peaks.Array(paCoarseR), document.Peaks.Array(paMediumL),
            document.Peaks.Array(paMediumR), document.Peaks.Array(paFineL),   document.Peaks.Array(paFineR)};
}

// Samples that differ from block to block: a small generator over every byte.
std::vector<uint8_t> NoiseBytes(int64_t bytes, uint32_t seed) {
    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    for (auto& b : data) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return data;
}

// A rebuild after an edit keeps the entries of the blocks before the first changed frame and
// scans the rest; the result must be exactly what a scan of the whole edited data gives.
TEST_F(WaveFilePeaksTest, PeaksRebuiltAfterAnEditEqualAFullScan) {
    for (const WAVEFORMATEX& format : {Format(2, 44100, 16), Format(1, 44100, 24), Format(2, 44100, 8)}) {
        const int align = format.nBlockAlign;
        const std::string name = WriteWav("noise.wav", format, NoiseBytes(300000 * align, 7));
        const std::string clip = WriteWav("clip.wav", format, NoiseBytes(50000 * align, 11));
        auto document = Open(name);
        ProcessPostedMessages();
        const auto expectFullScanResult = [&](const char* step) {
            // The order matters: the arrays are copied first and then freed, so that invalidating
            // finds no entries to keep and must scan everything. The document continues with the
            // fully scanned arrays, which means that a fault in one step does not carry over into
            // the next.
            const auto rebuilt = AllPeaks(*document);
            document->FreeGraphicData();
            document->InvalidateGraphicData();
            EXPECT_EQ(AllPeaks(*document), rebuilt) << step << ", " << format.wBitsPerSample << " bits";
        };
        document->SetLoop(150000, 160000);
        document->DeleteRequest();
        ProcessPostedMessages();
        expectFullScanResult("delete");
        document->UndoRequest();
        ProcessPostedMessages();
        expectFullScanResult("undo");
        ASSERT_TRUE(document->InsertSpace(200000, 231234, true));
        expectFullScanResult("insert");
        ASSERT_TRUE(document->PasteFile(clip, {120000, pmMix}));
        expectFullScanResult("mix paste");
        // Starts 10 frames before the end with a clip of 50000, so it replaces 10 frames and adds
        // 49990. The old last block, only partly filled until then, has to be scanned again.
        ASSERT_TRUE(document->PasteFile(clip, {document->LengthInFrames() - 10, pmReplace}));
        expectFullScanResult("paste past the end");
        ASSERT_TRUE(document->InsertSpace(250000, 650000, true));
        expectFullScanResult("an insert longer than the arrays' room");
        // With the change at frame 0 there is no block before it, so no entry can be kept.
        ASSERT_TRUE(document->DeleteFrames(0, 5, false));
        expectFullScanResult("delete at the start");
        document.reset();
        // The next format writes the same noise.wav. The cache goes after the document has ended,
        // so that it cannot stand in for the new data.
        fs::remove(dir + "noise.wgxf");
    }
}

// The proof that entries are kept at all: an edit near the end leaves a marked entry at the start
// alone, an edit at the start replaces it.
TEST_F(WaveFilePeaksTest, AnEditKeepsOnlyTheEntriesBeforeIt) {
    auto document = Open(WriteWav("noise.wav", Format(2, 44100, 16), NoiseBytes(300000 * 4, 3)));
    const float scanned = document->Peaks.Array(paFineL)[1];
    // Makes sure that the noise does not reach full scale in the first block by itself, otherwise
    // the last check would prove nothing.
    ASSERT_LT(scanned, 1.0f);
    // Changed behind the document's back: only a scan of the first block shows it.
    const int16_t loud = 32767;
    // The offline copy has no header, so offset 0 is the left sample of frame 0.
    ASSERT_EQ(2, document->Work.Stream()->WriteAt(0, &loud, 2));
    ASSERT_TRUE(document->Silence(290000, 290100));
    EXPECT_EQ(scanned, document->Peaks.Array(paFineL)[1]);
    // Frame 100 lies in fine block 0, so that block is scanned again and finds the planted sample:
    // 32767 / 32767 = 1.0. The silence covers frame 100 only and leaves frame 0 loud.
    ASSERT_TRUE(document->Silence(100, 101));
    EXPECT_EQ(1.0f, document->Peaks.Array(paFineL)[1]);
}

// What a rebuild cannot read shows as silence, never as the entries from before the edit: the
// work copy loses its frames from 100000 on behind the document's back, then an edit before them
// scans again (in two halves, the later of which reads nothing).
TEST_F(WaveFilePeaksTest, FramesARebuildCannotReadShowSilence) {
    auto document = Open(WriteWav("noise.wav", Format(2, 44100, 16), NoiseBytes(300000 * 4, 5)));
    const int64_t readable = 100000;
    fs::resize_file(document->Work.FileName(),
                    static_cast<uintmax_t>(document->Work.FramePosition(readable)));
    ASSERT_TRUE(document->Silence(50000, 50001));
    for (const TPeakArray which : {paCoarseL, paCoarseR, paMediumL, paMediumR, paFineL, paFineR}) {
        const auto& peaks = document->Peaks.Array(which);
        // The arrays are numbered in pairs, left and right of each size, so halving the number
        // gives the size: 0 coarse, 1 medium, 2 fine.
        const int64_t block = document->Peaks.BlockFrames(which / 2);
        // Rounds up to the first block without any readable frame: 4 for coarse, 13 for medium and
        // 391 for fine. The block before it is readable in part, as coarse block 3 still has
        // frames 98304 to 99999, and keeps a real peak.
        const int64_t first = (readable + block - 1) / block;
        ASSERT_GT(peaks[2 * (first - 1) + 1], 0.0f) << which << ": the last block read keeps its peak";
        // Runs to the end of the array, spare entries included.
        for (int64_t i = first; 2 * i < static_cast<int64_t>(peaks.size()); ++i) {
            ASSERT_EQ(std::pair(peaks[2 * i], peaks[2 * i + 1]), std::pair(0.0f, 0.0f))
                << which << ", entry " << i;
        }
    }
}

// A float work copy with samples beyond full scale, saved into its 16-bit file, is clipped there:
// after a reopen the peaks are those of the file's samples, not of the work copy that was saved.
TEST_F(WaveFilePeaksTest, PeaksAfterAClippingSaveAndAReopenAreTheFilesOwn) {
    gWaveOptions->OfflineBits = 32;
    const std::string name = WriteWav("loud.wav", Format(2, 44100, 16), Pcm16(20000, 2));
    {
        auto document = Open(name);
        // Mixing the file onto itself doubles its samples, which takes the loud ones beyond full
        // scale. The float copy can hold them, the 16-bit file cannot.
        ASSERT_TRUE(document->PasteFile(name, {0, pmMix}));
        ASSERT_TRUE(document->SaveToFile(name));
        // Rebuilds from the unclipped work copy after the save. These peaks do not match the saved
        // file and must not end up in its cache.
        document->InvalidateGraphicData();
        ProcessPostedMessages();
    }
    auto reopened = Open(name);
    const auto shown = AllPeaks(*reopened);
    for (const auto& array : shown) {
        for (const float peak : array) {
            ASSERT_LE(std::fabs(peak), 1.0f);
        }
    }
    // Forces a full scan of the reopened file to compare with what the open showed, which may have
    // come from the cache.
    reopened->FreeGraphicData();
    reopened->InvalidateGraphicData();
    EXPECT_EQ(shown, AllPeaks(*reopened));
}

} // namespace
