// The take a recording grows: conversions of each input block, buffer growth, header sizes and
// the ways a take ends.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

#include "audiofile/audio_file_info.h"
#include "audiofile/riff_limit.h"
#include "audiofile/sample_convert.h"
#include "audiofile/xs_disk_wave_file.h"
#include "base/folders.h"
#include "support/sparse_wave.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

WAVEFORMATEX Format(int tag, int channels, int bits) {
    WAVEFORMATEX format{};
    MakeWaveFormatTag(tag, channels, 44100, bits, format);
    return format;
}

// Copies the values as they lie in memory, so T must be trivially copyable and the bytes follow
// the host's order.
template <class T> std::vector<uint8_t> Bytes(const std::vector<T>& values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Packs each value low byte first: 0.5 becomes 4194304, stored as 00 00 40.
std::vector<uint8_t> Int24(const std::vector<float>& values) {
    std::vector<uint8_t> bytes;
    for (float v : values) {
        const int32_t x = FloatToInt24(v);
        bytes.insert(bytes.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16)});
    }
    return bytes;
}

// A file that cannot be opened gives an empty vector, so callers notice it through the size or
// contents they expect.
std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test an empty take folder and the usual ways to start and read back a take. The input
// format and the silence are members because blocks only point at them, and they must stay alive
// for as long as a block is written.
class TakeWriterTest : public testing::Test {
protected:
    void SetUp() override {
        // The final slash matters: tests build paths by appending a name straight to folder.
        folder = (sw::test::ScratchDir() / "takes").string() + "/";
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    // Starts a take of the block's input with the given choices.
    void Start(TXSDiskWaveFile& take, int16_t channelChoice, uint8_t channelMode, int16_t bitChoice,
               const TXSWaveBlock& block) {
        // Format and folder are settled before StartNew, after which the take already has its file
        // and stream; the wave limit test works on take.Stream right after this.
        take.SetupFormat(channelChoice, channelMode, bitChoice, block);
        take.SetTakeFolder(folder);
        take.StartNew();
    }
    // The sample data of the finished take.
    static std::vector<uint8_t> Data(TXSDiskWaveFile& take) {
        // Finishing under the take's own name leaves the file where it is. The take is over
        // afterwards, so this can be called once per take, after the last block.
        EXPECT_TRUE(take.Finish(take.FileName));
        const std::vector<uint8_t> file = ReadFile(take.FileName);
        return {file.begin() + kRiffHeaderSize, file.end()};
    }

    // Starts take as a plain copy of 16-bit input in blocks of bytes of silence.
    TXSWaveBlock StartCopy(TXSDiskWaveFile& take, int channels, int bytes) {
        input = Format(WAVE_FORMAT_PCM, channels, 16);
        silence.assign(static_cast<size_t>(bytes), 0);
        // The block points into silence and input, so another StartCopy in the same test would
        // change what an earlier block refers to.
        const TXSWaveBlock block{silence.data(), bytes / 2, bytes, &input};
        // Zero for all three choices keeps the input's channels and sample size.
        Start(take, 0, 0, 0, block);
        return block;
    }

    std::string folder;
    WAVEFORMATEX input{};
    std::vector<uint8_t> silence;
};

// As the cases show, channelChoice 0 keeps the channels, 1 makes mono and 2 stereo; channelMode 1
// takes the left channel and 2 the right, which turns a stereo input into a mono take when
// channelChoice is 0. bitChoice 0 keeps the sample size, 1 gives 8 bits, 2 gives 16 bits and 4
// gives 32-bit floats.
struct ConversionCase {
    const char* name;
    WAVEFORMATEX input;
    std::vector<uint8_t> block;
    int16_t channelChoice;
    uint8_t channelMode;
    int16_t bitChoice;
    WAVEFORMATEX expectedFormat;
    std::vector<uint8_t> expectedData;
};

TEST_F(TakeWriterTest, EveryChoiceConvertsTheBlocksIntoTheTakesFormat) {
    const WAVEFORMATEX s16 = Format(WAVE_FORMAT_PCM, 2, 16);
    const WAVEFORMATEX m16 = Format(WAVE_FORMAT_PCM, 1, 16);
    const WAVEFORMATEX s24 = Format(WAVE_FORMAT_PCM, 2, 24);
    const WAVEFORMATEX m24 = Format(WAVE_FORMAT_PCM, 1, 24);
    const WAVEFORMATEX mf = Format(WAVE_FORMAT_IEEE_FLOAT, 1, 32);
    const WAVEFORMATEX si32 = Format(WAVE_FORMAT_PCM, 2, 32);
    const std::vector<int16_t> stereo = {100, -200, 300, -400, 500, -600};
    const ConversionCase cases[] = {
        {"the right channel as a mono take", s16, Bytes(stereo), 0, 2, 0, m16,
         Bytes(std::vector<int16_t>{-200, -400, -600})},
        {"the left channel on both sides", s16, Bytes(stereo), 2, 1, 0, s16,
         Bytes(std::vector<int16_t>{100, 100, 300, 300, 500, 500})},
        {"a mono float input as 16-bit stereo", mf, Bytes(std::vector<float>{0.5f, -0.25f}), 2, 0, 2, s16,
         Bytes(std::vector<int16_t>{16384, 16384, -8192, -8192})},
        {"32-bit integers kept as they are", si32, Bytes(std::vector<int32_t>{7, -7, 1 << 30, -(1 << 30)}), 0,
         0, 0, si32, Bytes(std::vector<int32_t>{7, -7, 1 << 30, -(1 << 30)})},
        {"floats kept as they are", mf, Bytes(std::vector<float>{0.125f, -1.5f}), 0, 0, 0, mf,
         Bytes(std::vector<float>{0.125f, -1.5f})},
        {"the right channel of 24-bit input", s24, Int24({0.5f, -0.5f, 0.5f, -0.5f}), 0, 2, 0, m24,
         Int24({-0.5f, -0.5f})},
        {"both channels of 24-bit input averaged", s24, Int24({0.5f, -0.5f, 0.25f, 0.75f}), 1, 0, 0, m24,
         Int24({0.0f, 0.5f})},
        {"8-bit from 16-bit", s16, Bytes(std::vector<int16_t>{0, 16384}), 0, 0, 1, Format(1, 2, 8),
         std::vector<uint8_t>{128, 192}},
        {"32-bit float from 16-bit", m16, Bytes(std::vector<int16_t>{16384}), 0, 0, 4, mf,
         Bytes(std::vector<float>{0.5f})},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TXSDiskWaveFile take;
        std::vector<uint8_t> data = c.block;
        // The second field, the sample count, is 0 here and the full data are still expected, so
        // WriteBlock has to go by the byte count.
        const TXSWaveBlock block{data.data(), 0, static_cast<int32_t>(data.size()), &c.input};
        Start(take, c.channelChoice, c.channelMode, c.bitChoice, block);
        EXPECT_TRUE(SameWaveFormat(take.Format, c.expectedFormat));
        EXPECT_TRUE(take.WriteBlock(block));
        // The block handed in is the engine's: the take converts a copy.
        EXPECT_EQ(data, c.block);
        // The count is of bytes in the take's format, not of input: the right channel of 12 stereo
        // bytes counts as 6.
        EXPECT_EQ(take.GetBytesWritten(), static_cast<int64_t>(c.expectedData.size()));
        EXPECT_EQ(Data(take), c.expectedData);
    }
}

TEST_F(TakeWriterTest, ABlockBeyondTheBuffersGrowsThemToEighteenTimesItsSize) {
    TXSDiskWaveFile take;
    EXPECT_EQ(take.BufferSize, 512);
    const TXSWaveBlock block = StartCopy(take, 2, 4096);
    ASSERT_TRUE(take.WriteBlock(block));
    EXPECT_EQ(take.BufferSize, 73728);
    // The address is kept as well as the size, because a buffer released and allocated again at
    // the same size would pass a check of BufferSize alone.
    const uint8_t* buffer = take.BlockBuffer;
    const TXSWaveBlock smaller{silence.data(), 1024, 2048, &input};
    ASSERT_TRUE(take.WriteBlock(smaller));
    EXPECT_EQ(take.BufferSize, 73728);
    EXPECT_EQ(take.BlockBuffer, buffer);
}

TEST_F(TakeWriterTest, AFinishedTakeStatesItsSizesAndEndsUnderTheGivenName) {
    TXSDiskWaveFile take;
    const TXSWaveBlock block = StartCopy(take, 2, 400);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(take.WriteBlock(block));
    const std::string own = take.FileName;
    EXPECT_EQ(fs::path(own).filename(), "RecordTake1.wav");

    // A blank name is refused before anything ends: the take stays open and accepts an eleventh
    // block, which is why 4400 bytes are expected below.
    EXPECT_FALSE(take.Finish("  "));
    EXPECT_TRUE(take.Started());
    ASSERT_TRUE(take.WriteBlock(block));

    const std::string target = folder + "kept.wav";
    std::ofstream(target) << "an older file";
    // Spaces and line ends around the name are dropped, and an older file of that name is
    // replaced.
    ASSERT_TRUE(take.Finish(" " + target + "\n"));
    EXPECT_FALSE(take.Started());
    EXPECT_EQ(take.FileName, target);
    EXPECT_FALSE(fs::exists(own));
    const std::vector<uint8_t> file = ReadFile(target);
    ASSERT_EQ(file.size(), 44u + 4400);
    // Offset 4 holds the file size less 8 (4400 + 44 - 8 = 4436), offset 40 the data size and
    // offset 22 the channel count.
    EXPECT_EQ(GetLE32(&file[4]), 4436u);
    EXPECT_EQ(GetLE32(&file[40]), 4400u);
    EXPECT_EQ(GetLE16(&file[22]), 2);
}

TEST_F(TakeWriterTest, AThousandStereoFramesGiveTheCanonicalSizes) {
    TXSDiskWaveFile take;
    const TXSWaveBlock block = StartCopy(take, 2, 4000);
    ASSERT_TRUE(take.WriteBlock(block));
    ASSERT_TRUE(take.Finish(take.FileName));
    const std::vector<uint8_t> file = ReadFile(take.FileName);
    EXPECT_EQ(GetLE32(&file[4]), 4036u);
    EXPECT_EQ(GetLE32(&file[40]), 4000u);
}

TEST_F(TakeWriterTest, ATakeThatCannotBeRenamedStaysUnderItsOwnName) {
    TXSDiskWaveFile take;
    const TXSWaveBlock block = StartCopy(take, 1, 100);
    ASSERT_TRUE(take.WriteBlock(block));
    const std::string own = take.FileName;
    // The target's folder does not exist, so the rename fails. Finish returns false, yet the file
    // is complete under its old name, with the data size filled into its header.
    EXPECT_FALSE(take.Finish(folder + "no such folder/take.wav"));
    EXPECT_EQ(take.FileName, own);
    const std::vector<uint8_t> file = ReadFile(own);
    ASSERT_EQ(file.size(), 144u);
    EXPECT_EQ(GetLE32(&file[40]), 100u);
}

// The data stop before they pass what the header can state, as on a full disk: whole frames
// only, and nothing after.
TEST_F(TakeWriterTest, ATakeStopsWithWholeFramesAtItsSizeLimit) {
    TXSDiskWaveFile take;
    // Deliberately not a multiple of the 4-byte frame. Two blocks take 800 bytes, 202 are left,
    // and the third block adds 50 frames or 200 bytes: WriteBlock returns false although it wrote
    // part of the block.
    take.MaxDataBytes = 1002;
    const TXSWaveBlock block = StartCopy(take, 2, 400);
    EXPECT_TRUE(take.WriteBlock(block));
    EXPECT_TRUE(take.WriteBlock(block));
    EXPECT_FALSE(take.WriteBlock(block));
    EXPECT_TRUE(take.SizeLimitReached());
    EXPECT_FALSE(take.WriteBlock(block));
    EXPECT_EQ(take.GetBytesWritten(), 1000);
    ASSERT_TRUE(take.Finish(take.FileName));
    EXPECT_EQ(fs::file_size(take.FileName), 1044u);
}

// A take that reaches what a WAV file holds stops there with whole frames, and reads back whole:
// a take of real size whose first 4 GB are holes.
TEST_F(TakeWriterTest, ATakeThatReachesTheWaveLimitStopsThereAndReadsBackWhole) {
    // Without sparse files the test would really occupy 4 GB of disk.
    if (!KeepsHoles(folder))
        GTEST_SKIP() << "the take folder keeps no holes";
    TXSDiskWaveFile take;
    const TXSWaveBlock block = StartCopy(take, 2, 4000);
    // 10,000 bytes of room are left, whole frames: 4,294,967,256 bytes hold the last frame.
    const int64_t start = 4294967256 - 10000;
    // Three things must move together to imitate a take that is already long: the file size, the
    // write position at its end, and BytesWritten, from which the take works out the room left.
    take.Stream->SetSize(kRiffHeaderSize + start);
    take.Stream->Seek(0, 2);
    take.BytesWritten = start;
    EXPECT_TRUE(take.WriteBlock(block));
    EXPECT_TRUE(take.WriteBlock(block));
    // The 10,000 bytes of room take 4000, 4000 and then 2000 bytes. The RIFF size is then
    // 4294967256 + 36 = 4294967292; one more 4-byte frame would make it 2^32, which its 32-bit
    // field cannot hold.
    EXPECT_FALSE(take.WriteBlock(block));
    EXPECT_TRUE(take.SizeLimitReached());
    EXPECT_EQ(take.GetBytesWritten(), 4294967256);
    ASSERT_TRUE(take.Finish(take.FileName));
    const int64_t size = int64_t(fs::file_size(take.FileName));
    EXPECT_EQ(size, kRiffHeaderSize + 4294967256);
    EXPECT_TRUE(RiffFits(size));
    TAudioFileInfo info;
    info.Open(take.FileName);
    ASSERT_TRUE(info.Opened);
    EXPECT_EQ(info.DataSize, 4294967256);
    EXPECT_EQ(info.FrameCount, 4294967256 / 4);
    uint8_t riff[4];
    // Reads just the size field, since ReadFile would load all 4 GB into memory.
    std::ifstream(take.FileName, std::ios::binary).seekg(4).read(reinterpret_cast<char*>(riff), 4);
    EXPECT_EQ(GetLE32(riff), uint32_t(size - 8));
    fs::remove(take.FileName);
}

TEST_F(TakeWriterTest, AFullDiskStopsTheTakeWhichKeepsItsWholeFrames) {
    TXSDiskWaveFile take;
    const TXSWaveBlock block = StartCopy(take, 2, 4000);
    // By default this signal ends the process when a write crosses the file size limit. Ignored,
    // it leaves the write to fail with an error, much as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit small = limit;
    // Room for 2500 frames and one odd byte, so the last write ends inside a frame. Lowering just
    // the soft limit allows it to be raised again later.
    small.rlim_cur = 44 + 10001;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = true;
    int blocks = 0;
    // The cap of ten blocks ends the loop even if the limit has no effect.
    while (ok && blocks < 10) {
        ok = take.WriteBlock(block);
        ++blocks;
    }
    // Restored before the checks, so that neither Finish nor a later test runs under the small
    // limit.
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(take.Stopped());
    EXPECT_FALSE(take.SizeLimitReached());
    // The stray byte is still counted here; Finish then cuts the file back to 10000 bytes of whole
    // frames.
    EXPECT_EQ(take.GetBytesWritten(), 10001);
    ASSERT_TRUE(take.Finish(take.FileName));
    const std::vector<uint8_t> file = ReadFile(take.FileName);
    ASSERT_EQ(file.size(), 44u + 10000);
    EXPECT_EQ(GetLE32(&file[40]), 10000u);
}

TEST_F(TakeWriterTest, FloatsAreWrittenAsIntegersOnlyIntoAnIntegerTake) {
    for (const int tag : {WAVE_FORMAT_PCM, WAVE_FORMAT_IEEE_FLOAT}) {
        TXSDiskWaveFile take;
        take.SetFormat(Format(tag, 1, 32));
        take.SetTakeFolder(folder);
        take.StartNew();
        std::vector<float> values = {0.5f, -0.25f};
        // WriteSamples takes floats and the block carries no format, so the take's own tag
        // decides: 0.5 becomes 2^30 in an integer take and stays 0.5 in a float one.
        TXSWaveBlock block{values.data(), 2, 8, nullptr};
        ASSERT_TRUE(take.WriteSamples(block));
        const std::vector<uint8_t> data = Data(take);
        const std::vector<uint8_t> expected = tag == WAVE_FORMAT_PCM
                                                  ? Bytes(std::vector<int32_t>{1 << 30, -(1 << 29)})
                                                  : Bytes(std::vector<float>{0.5f, -0.25f});
        EXPECT_EQ(data, expected) << tag;
    }
}

TEST_F(TakeWriterTest, ADiscardedTakeLeavesNoFileAndATakeFolderThatIsAFileRaises) {
    TXSDiskWaveFile take;
    const TXSWaveBlock block = StartCopy(take, 2, 40);
    ASSERT_TRUE(take.WriteBlock(block));
    const std::string own = take.FileName;
    // Discard deletes the file and also clears the name and the buffers, so the take's own name
    // has to be saved beforehand.
    take.Discard();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(take.FileName.empty());
    EXPECT_EQ(take.BufferSize, 0);

    // A plain file occupies the folder's path, so the folder cannot be created, and the error
    // comes from SetTakeFolder, before a take is started.
    const std::string blocked = folder + "blocked";
    std::ofstream(blocked) << "x";
    TXSDiskWaveFile other;
    EXPECT_THROW(other.SetTakeFolder(blocked + "/"), EFCreateError);
}

} // namespace
