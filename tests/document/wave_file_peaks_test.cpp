#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include "controls/progress.h"
#include "document_fixture.h"

namespace fs = std::filesystem;

namespace {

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
        SetProgressHandler({});
        DocumentTest::TearDown();
    }
    size_t Scans() const { return static_cast<size_t>(std::count(tasks.begin(), tasks.end(), "Creating Graphic Data")); }

    std::vector<std::string> tasks;
};

TEST_F(WaveFilePeaksTest, ArraysHoldOneEntryPerBlockPlusAHundredSpare) {
    std::vector<uint8_t> data(100000 * 4, 0);
    const int16_t spike = 16000;
    std::memcpy(&data[50000 * 4], &spike, 2);
    auto document = Open(WriteWav("long.wav", Format(2, 44100, 16), data));
    EXPECT_EQ(103, document->CoarseCount);
    EXPECT_EQ(112, document->MediumCount);
    EXPECT_EQ(490, document->FineCount);
    EXPECT_EQ(100000, document->PeakFrames);
    const int fine = 50000 / 256;
    EXPECT_FLOAT_EQ(16000 / 32767.0f, document->PeakFineL[2 * fine + 1]);
    EXPECT_EQ(0.0f, document->PeakFineL[2 * fine]);
    EXPECT_EQ(0.0f, document->PeakFineR[2 * fine + 1]);
    EXPECT_FLOAT_EQ(16000 / 32767.0f, document->PeakCoarseL[2 * 1 + 1]);
    for (int i = 2 * 4; i < 2 * 103; ++i) {
        ASSERT_EQ(0.0f, document->PeakCoarseL[i]);
    }
    for (int i = 2 * 391; i < 2 * 490; ++i) {
        ASSERT_EQ(0.0f, document->PeakFineL[i]);
    }
    const std::string cache = dir + "long.wgxf";
    EXPECT_EQ(48u + 8u * 2u * (103u + 112u + 490u), fs::file_size(cache));
    EXPECT_EQ("GFXF", std::string(reinterpret_cast<const char*>(ReadBytes(cache).data()), 4));
}

TEST_F(WaveFilePeaksTest, EveryEntryHoldsTheExtremesOfItsBlock) {
    for (const auto& [bits, channels] : {std::pair{8, 2}, std::pair{16, 2}, std::pair{16, 1}, std::pair{24, 2}}) {
        std::vector<uint8_t> data(static_cast<size_t>(70001 * channels * bits / 8));
        uint32_t seed = 12345;
        for (auto& b : data) {
            seed = seed * 1103515245 + 12345;
            b = static_cast<uint8_t>(seed >> 24);
        }
        auto document = Open(WriteWav("r" + std::to_string(bits) + "_" + std::to_string(channels) + ".wav",
                                      Format(channels, 44100, bits), data));
        for (const auto& [block, left, right] :
             {std::tuple{32768, &document->PeakCoarseL, &document->PeakCoarseR},
              std::tuple{8192, &document->PeakMediumL, &document->PeakMediumR},
              std::tuple{256, &document->PeakFineL, &document->PeakFineR}}) {
            for (int64_t i = 0; i * block < 70001; ++i) {
                float lmin, lmax, rmin, rmax;
                document->ScanPeaks(i * block, block, lmin, lmax, rmin, rmax);
                ASSERT_EQ(lmin, (*left)[2 * i]) << bits << " bits, block " << block << " entry " << i;
                ASSERT_EQ(lmax, (*left)[2 * i + 1]);
                ASSERT_EQ(rmin, (*right)[2 * i]);
                ASSERT_EQ(rmax, (*right)[2 * i + 1]);
            }
        }
    }
}

TEST_F(WaveFilePeaksTest, UnchangedFileReusesItsCacheAndATouchedOneIsScannedAgain) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    auto first = Open(name);
    EXPECT_EQ(1u, Scans());
    const auto peaks = first->PeakMediumR;
    first.reset();
    auto second = Open(name);
    EXPECT_EQ(1u, Scans()) << "read from the cache";
    EXPECT_EQ(peaks, second->PeakMediumR);
    second.reset();
    fs::last_write_time(name, fs::last_write_time(name) + std::chrono::seconds(5));
    auto third = Open(name);
    EXPECT_EQ(2u, Scans());
}

TEST_F(WaveFilePeaksTest, PeaksOfUnsavedEditsStayInMemory) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    auto document = Open(name);
    const auto cacheBefore = ReadBytes(dir + "song.wgxf");
    ASSERT_TRUE(document->DeleteFrames(0, 20000, false));
    EXPECT_EQ(20000, document->PeakFrames);
    EXPECT_EQ(cacheBefore, ReadBytes(dir + "song.wgxf"));
    document.reset();
    auto reopened = Open(name);
    EXPECT_EQ(40000, reopened->PeakFrames);
}

TEST_F(WaveFilePeaksTest, AFolderThatCannotBeWrittenIsNoError) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes everywhere";
    }
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    auto document = Open(name);
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(fs::exists(dir + "song.wgxf"));
    EXPECT_GT(document->PeakCoarseL[1], 0.0f);
}

TEST_F(WaveFilePeaksTest, ALinkInPlaceOfTheCacheIsReplacedNotFollowed) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    const std::string elsewhere = dir + "precious.txt";
    std::ofstream(elsewhere) << "keep me";
    fs::remove(dir + "song.wgxf");
    fs::create_symlink(elsewhere, dir + "song.wgxf");
    auto document = Open(name);
    EXPECT_FALSE(fs::is_symlink(dir + "song.wgxf"));
    EXPECT_EQ(7u, fs::file_size(elsewhere));
}

TEST_F(WaveFilePeaksTest, DirectlyEditedFileWithTrailingChunksHasThePeaksOfItsSamples) {
    gWaveOptions->PCMDirect = true;
    const auto data = Pcm16(30000, 2);
    const std::string plain = WriteWav("plain.wav", Format(2, 44100, 16), data);
    const std::string withChunk = WriteWav("chunk.wav", Format(2, 44100, 16), data);
    {
        std::ofstream out(withChunk, std::ios::binary | std::ios::app);
        const char chunk[] = "LIST\x08\x00\x00\x00\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f";
        out.write(chunk, 16);
    }
    auto a = Open(plain);
    auto b = Open(withChunk);
    EXPECT_EQ(a->PeakFineL, b->PeakFineL);
    EXPECT_EQ(a->PeakFineR, b->PeakFineR);
}

} // namespace
