#include "audiofile/audio_file_info.h"
#include "audiofile/wave_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "base/progress.h"
#include "support/file_size_limit.h"
#include "support/refuse_fallocate.h"
#include "support/test_env.h"
#include "wav_builder.h"

TEST(WaveFile, ChunkListKeepsIdsAsStoredAndMatchesWithoutCase) {
    const std::string name = Scratch("chunks.wav");
    WavBuilder b;
    b.Chunk("LIST", Text("INFOisft"));
    b.Bytes("\0\0\0\0", 4); // four zero bytes where an id is expected
    b.Fmt(1, 2, 44100, 16);
    // Rename the fmt chunk to a mixed-case id.
    std::memcpy(&b.body[b.body.size() - 24], "FmT ", 4);
    b.Chunk("fact", {4, 0, 0, 0}).Chunk("DaTa", Ramp(400)).Chunk("data", Ramp(8)).Chunk("abcd", Text("xyz"));
    b.Chunk("PEAK", Text("peak")).Chunk("smpl", std::vector<uint8_t>(36));
    b.Save(name);

    TWaveFile r;
    ASSERT_EQ(r.LoadFromFile(name), int64_t(b.File().size()));
    ASSERT_TRUE(r.Opened);
    EXPECT_EQ(r.Format().nChannels, 2);
    EXPECT_EQ(r.Format().nSamplesPerSec, 44100u);
    std::vector<std::string> ids;
    for (const auto& c : r.Chunks)
        ids.push_back(c.Id);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"LIST", "FmT ", "fact", "DaTa", "data", "abcd", "PEAK", "smpl"}));
    const TWaveChunk* data = r.FindDataChunk();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Id, "DaTa");
    EXPECT_EQ(data->Size, 400u);
    EXPECT_FALSE(data->HasData);
    EXPECT_EQ(r.Chunks[5].Data, Text("xyz"));
    EXPECT_EQ(r.Info.Duration, 2); // 400 bytes at 176400 bytes per second
    EXPECT_EQ(r.Info.Kind, 1);
    EXPECT_EQ(r.SamplerHeader.MIDIUnityNote, 0); // a smpl chunk was read

    // Rewriting keeps LIST, the data chunk after the first one and the unknown chunk (padded), never
    // fact, peak, smpl, or the fmt and data chunks that apply.
    const std::string out = Scratch("kept.bin");
    {
        TWaveFileStream s(out, fmCreate);
        r.WriteKeptChunks(s);
    }
    WavBuilder expected;
    expected.Chunk("LIST", Text("INFOisft")).Chunk("data", Ramp(8)).Chunk("abcd", Text("xyz"));
    EXPECT_EQ(ReadFileBytes(out), expected.body);
}

TEST(WaveFile, RefusesWhatIsNotRiffWave) {
    const std::string name = Scratch("x.wav");
    for (const std::string& head :
         {std::string("RIFX\0\0\0\0WAVE", 12), std::string("RIFF\0\0\0\0AVI ", 12), std::string("RIF")}) {
        std::ofstream(name, std::ios::binary) << head;
        TWaveFile r;
        EXPECT_EQ(r.LoadFromFile(name), 0);
        EXPECT_TRUE(r.FileName.empty());
        EXPECT_EQ(r.InfoText(), "");
    }
    TWaveFile r;
    EXPECT_EQ(r.LoadFromFile(Scratch("missing.wav")), 0);
}

TEST(WaveFile, InfoTextAndSampleBytes) {
    const std::string name = Scratch("info.wav");
    WavBuilder().Fmt(1, 1, 8000, 16).Data(Ramp(16000)).Save(name);
    TWaveFile r;
    ASSERT_GT(r.LoadFromFile(name), 0);
    EXPECT_EQ(r.SampleBytes, 2);
    EXPECT_EQ(r.SamplerHeader.MIDIUnityNote, -1);
    EXPECT_EQ(r.InfoText(), "Filename:- info.wav\r\nFilesize:- " + std::to_string(r.Info.FileSize) +
                                "\r\nSampleRate:- 8000\r\nChannels:- 1\r\nBitRate:- 16000\r\nDuration:- 1000"
                                "\r\nTitle:- \r\nArtist:- \r\nAlbum:- \r\nGenre:- ");
    r.Close();
    EXPECT_EQ(r.InfoText(), "");
    EXPECT_NE(r.FindDataChunk(), nullptr); // the chunk list outlives Close
}

TEST(WaveFile, TwentyFourBitDataConvertsToFloat) {
    const std::string name = Scratch("s24.wav"), work = Scratch("s24.raw");
    std::vector<uint8_t> samples(3 * 70001);
    for (size_t i = 0; i < 70001; ++i) {
        const int32_t v = int32_t(i * 119) - 4000000;
        samples[3 * i] = uint8_t(v);
        samples[3 * i + 1] = uint8_t(v >> 8);
        samples[3 * i + 2] = uint8_t(v >> 16);
    }
    WavBuilder().Fmt(1, 1, 48000, 24).Data(samples).Save(name);
    std::vector<int> positions;
    auto previous = SetProgressHandler(
        {nullptr, [&](int p, const std::string&) { positions.push_back(p); }, nullptr, nullptr});
    TPCMWaveFile r;
    ASSERT_GT(r.LoadFromFile(name), 0);
    ASSERT_TRUE(r.DecodeTo32Bit(work));
    SetProgressHandler(previous);
    EXPECT_EQ(positions.size(), 3u); // 210003 bytes in blocks of 90000
    const auto out = ReadFileBytes(work);
    ASSERT_EQ(out.size(), 70001u * 4);
    EXPECT_EQ(r.DecodedSize, int64_t(out.size()));
    for (size_t i = 0; i < 70001; i += 997) {
        float f;
        std::memcpy(&f, &out[4 * i], 4);
        EXPECT_EQ(f, float((int32_t(i * 119) - 4000000) / 8388608.0)) << i;
    }
}

// Where the file system cannot reserve room, the room of a work copy is still taken before a byte
// is copied: a disk that cannot hold the copy refuses it at once, and the copy is gone.
TEST(WaveFile, AWorkCopyTheDiskCannotHoldIsRefusedBeforeTheCopyWhereNoRoomCanBeReserved) {
    const std::string name = Scratch("long.wav"), work = Scratch("long.raw");
    WavBuilder().Fmt(1, 2, 44100, 16).Data(Ramp(1 << 20)).Save(name);
    std::vector<int> positions;
    auto previous = SetProgressHandler(
        {nullptr, [&](int p, const std::string&) { positions.push_back(p); }, nullptr, nullptr});
    {
        FileSizeLimit limit(512 << 10);
        sw::test::RunWithoutFallocate([&] {
            TWaveFile r;
            ASSERT_GT(r.LoadFromFile(name), 0);
            EXPECT_THROW(r.DecodeToPCM(work), EWriteError);
        });
    }
    SetProgressHandler(previous);
    EXPECT_EQ(std::vector<int>{}, positions);
    EXPECT_FALSE(std::filesystem::exists(work));
}

TEST(WaveFile, PcmReaderReadsFramesAtTheStreamPosition) {
    const std::string name = Scratch("pcm.wav");
    WavBuilder().Fmt(1, 2, 8000, 16).Data(Ramp(64)).Save(name);
    TPCMWaveFile r;
    ASSERT_GT(r.LoadFromFile(name), 0);
    r.FileStream->Seek(r.FindDataChunk()->Position, 0);
    uint8_t buf[16];
    EXPECT_EQ(r.ReadSamples(buf, 4), 16);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 16), std::vector<uint8_t>(Ramp(16)));
}

// Sizes in a file come from outside: a long fmt chunk, a huge loop count and a data size past the
// end must neither crash nor allocate or read beyond the file, and must not take long.
TEST(WaveFile, HostileSizesAreBounded) {
    const std::string name = Scratch("hostile.wav");
    std::vector<uint8_t> fmt(300, 0xAB);
    WAVEFORMATEX f{};
    MakeWaveFormat(2, 44100, 16, f);
    std::memcpy(fmt.data(), &f, 16);
    std::vector<uint8_t> smpl(36 + 24, 0);
    PutLE32(&smpl[28], 0xFFFFFFFF);
    WavBuilder b;
    b.Chunk("fmt ", fmt).Chunk("smpl", smpl).Chunk("LIST", Text("ab"));
    b.ChunkWithSize("junk", 0xFFFFFFF0, Text("tiny"), false);
    b.Save(name);
    WavBuilder d;
    d.Fmt(1, 2, 44100, 16).ChunkWithSize("data", 0xFFFFFFFF, Ramp(40), false);
    const std::string second = Scratch("hostile2.wav");
    d.Save(second);

    const auto start = std::chrono::steady_clock::now();
    TWaveFile r;
    ASSERT_GT(r.LoadFromFile(name), 0);
    EXPECT_EQ(r.FormatBlock[128], 0xAB); // 129 bytes kept, the rest skipped
    EXPECT_EQ(r.Loops.size(), 1u);
    ASSERT_EQ(r.Chunks.size(), 4u);
    EXPECT_EQ(r.Chunks[2].Id, "LIST");
    EXPECT_EQ(r.Chunks[3].Data.size(), 4u);

    TWaveFile s;
    ASSERT_GT(s.LoadFromFile(second), 0);
    ASSERT_NE(s.FindDataChunk(), nullptr);
    EXPECT_EQ(s.FindDataChunk()->Size, 40u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(WaveFile, ZeroByteRateGivesZeroDuration) {
    const std::string name = Scratch("zero.wav");
    WavBuilder b;
    // An ADPCM format (its block size is its own) that states no byte rate.
    std::vector<uint8_t> fmt(16, 0);
    PutLE16(&fmt[0], 2);
    PutLE16(&fmt[2], 1);
    PutLE32(&fmt[4], 8000);
    b.Chunk("fmt ", fmt).Data(Ramp(10)).Save(name);
    TWaveFile r;
    ASSERT_GT(r.LoadFromFile(name), 0);
    EXPECT_EQ(r.Info.Duration, 0);
}

// All the hostile sizes in one file, through the whole way a document opens a file.
TEST(WaveFile, HostileFileOpensAsADocumentWouldWithoutHarm) {
    const std::string name = Scratch("hostile3.wav"), work = Scratch("hostile3.raw");
    std::vector<uint8_t> fmt(300, 0);
    WAVEFORMATEX f{};
    MakeWaveFormat(2, 44100, 16, f);
    std::memcpy(fmt.data(), &f, 16);
    std::vector<uint8_t> smpl(36, 0);
    PutLE32(&smpl[28], 0xFFFFFFFF);
    WavBuilder b;
    b.Chunk("fmt ", fmt).Chunk("smpl", smpl).ChunkWithSize("data", 0xFFFFFFFF, Ramp(4000), false);
    b.Save(name);
    const auto start = std::chrono::steady_clock::now();
    TAudioFileInfo info;
    info.Open(name);
    ASSERT_TRUE(info.Opened);
    EXPECT_TRUE(info.SampleLoops.empty());
    EXPECT_EQ(info.DataSize, 4000);
    ASSERT_TRUE(info.ConvertToWorkFile(work, 32));
    EXPECT_EQ(ReadFileBytes(work).size(), 8000u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

namespace {

// The read calls and bytes read of this process so far.
struct ReadCounts {
    int64_t calls = 0;
    int64_t bytes = 0;
};

ReadCounts ProcessReads() {
    ReadCounts counts;
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        int64_t value = 0;
        io >> value;
        if (key == "syscr:")
            counts.calls = value;
        else if (key == "rchar:")
            counts.bytes = value;
    }
    return counts;
}

} // namespace

// What follows the chunks is not scanned to its end: a tail of zeros is passed over in blocks,
// the holes of a sparse file are not read, and behind the RIFF size filler ends the walk. Each file
// opens, or is refused for want of a data chunk, after a few reads.
TEST(WaveFile, AHugeTailIsPassedOverInAFewReads) {
    constexpr int64_t kSparse = 4400000000;
    struct Case {
        const char* name;
        int64_t fileSize;
        bool writtenTail;
        uint32_t riffSize;
        bool withData;
        uint32_t dataSize;
    };
    const Case cases[] = {
        {"8 MiB of zeros within the RIFF size", 44 + 400 + (8 << 20), true, 36 + 400 + (8 << 20), true, 400},
        {"a sparse file claiming 0xFFFFFF00 data bytes", kSparse, false, 0xFFFFFFFF, true, 0xFFFFFF00},
        {"a sparse file whose RIFF size holds a short data chunk and holes", kSparse, false, 0xFFFFFFFF, true,
         400},
        {"a sparse file with a RIFF size of 0", kSparse, false, 0, true, 400},
        {"a sparse file without a data chunk", kSparse, false, 0xFFFFFFFF, false, 0},
    };
    if (!ProcessReads().calls)
        GTEST_SKIP() << "/proc/self/io is not there";
    const std::string name = Scratch("tail.wav");
    for (const Case& c : cases) {
        WavBuilder b;
        b.Fmt(1, 2, 44100, 16);
        if (c.withData)
            b.ChunkWithSize("data", c.dataSize, Ramp(400));
        auto bytes = b.File();
        PutLE32(&bytes[4], c.riffSize);
        if (c.writtenTail)
            bytes.resize(size_t(c.fileSize));
        std::filesystem::remove(name);
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::filesystem::resize_file(name, uint64_t(c.fileSize));

        const ReadCounts before = ProcessReads();
        TAudioFileInfo info;
        bool refused = false;
        try {
            info.Open(name);
        } catch (const EUnreadableFile&) {
            refused = true;
        }
        const ReadCounts after = ProcessReads();
        EXPECT_EQ(!c.withData, refused) << c.name;
        EXPECT_EQ(c.withData, info.Opened) << c.name;
        if (c.withData) {
            EXPECT_EQ(int64_t(c.dataSize), info.DataSize) << c.name;
        }
        EXPECT_LT(after.calls - before.calls, 1000) << c.name;
        EXPECT_LT(after.bytes - before.bytes, int64_t(64) << 20) << c.name;
    }
    std::filesystem::remove(name);
}
