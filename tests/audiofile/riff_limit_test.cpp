// A WAV file states its sizes in 32 bits: it holds at most 4 GB. The rule at its boundary, on files
// of that size whose audio is holes, for every writer below the document: the canonical header,
// the rewrite of a file edited in place, the converter and the export encoders.
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "audiofile/audio_file_info.h"
#include "audiofile/riff_limit.h"
#include "audiofile/sndfile_export_encoder.h"
#include "audiofile/sndfile_lib.h"
#include "audiofile/wave_convert.h"
#include "audiofile/wave_export_encoder.h"
#include "base/folders.h"
#include "platform/audio_codec.h"
#include "support/sparse_wave.h"
#include "wav_builder.h"

namespace {

namespace fs = std::filesystem;

WAVEFORMATEX LimitFormat(int channels, int bits, int tag = WAVE_FORMAT_PCM) {
    WAVEFORMATEX format{};
    MakeWaveFormatTag(tag, channels, 44100, bits, format);
    return format;
}

bool ScratchKeepsHoles() {
    return KeepsHoles(Scratch(""));
}

bool SaysTheWaveLimit(const std::string& text) {
    return text.find("a WAV file holds at most 4 GB (4,294,967,303 bytes)") != std::string::npos;
}

} // namespace

// The largest canonical WAV file states every byte; one data byte more (its pad byte too) is
// refused, the header unchanged.
TEST(RiffLimit, TheLargestCanonicalHeaderStatesItsSizesAndOneByteMoreIsRefused) {
    EXPECT_EQ(kMaxRiffFileBytes, 4294967303);
    EXPECT_EQ(MaxWaveDataBytes(kRiffHeaderSize), 4294967258);
    EXPECT_EQ(MaxWaveDataBytes(kRiffHeaderSize, 28), 4294967230);
    struct Case {
        int64_t data;
        bool fits;
        uint32_t riff;
    };
    const Case cases[] = {
        // A RIFF file is of even length: its largest RIFF size is 0xFFFFFFFE.
        {4294967258, true, 0xFFFFFFFE},
        {4294967257, true, 0xFFFFFFFE}, // odd: its pad byte ends the file there
        {4294967259, false, 0},         // odd, its pad byte one past
        {4294967260, false, 0},
        {0x100000000LL, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(RiffFits(WaveFileBytes(kRiffHeaderSize, c.data)), c.fits);
        TRiffHeader header;
        MakeRiffHeader(LimitFormat(2, 16), header);
        const TRiffHeader made = header;
        if (c.fits) {
            SetRiffHeaderSizes(header, c.data);
            EXPECT_EQ(GetLE32(&header[4]), c.riff);
            EXPECT_EQ(GetLE32(&header[40]), uint32_t(c.data));
        } else {
            try {
                SetRiffHeaderSizes(header, c.data);
                ADD_FAILURE() << "no refusal";
            } catch (const EWaveTooLarge& error) {
                EXPECT_TRUE(SaysTheWaveLimit(error.what())) << error.what();
            }
            EXPECT_EQ(header, made);
        }
    }
}

// The length the rewrite of a file edited in place gives it is the file's own length for its
// data as they are, whatever lies round them: a pad byte, a LIST chunk after, a smpl chunk in
// front of the data or after it. At the limit the file takes no byte more.
TEST(RiffLimit, AFileEditedInPlaceIsMeasuredWithItsPadByteAndItsChunks) {
    if (!ScratchKeepsHoles())
        GTEST_SKIP() << "the scratch folder keeps no holes";
    // data: what the file holds; then the most it may hold, and the least it may not.
    struct Layout {
        const char* name;
        WAVEFORMATEX format;
        std::vector<TSparseChunk> before;
        std::vector<TSparseChunk> after;
        int64_t data;
        int64_t fits;
        int64_t refused;
    };
    const int64_t list = MaxWaveDataBytes(44, 28) / 4 * 4;
    const int64_t front = MaxWaveDataBytes(44 + 68, 28) / 4 * 4;
    const int64_t behind = MaxWaveDataBytes(44, 68 + 28) / 4 * 4;
    const Layout layouts[] = {
        {"16-bit stereo, LIST after", LimitFormat(2, 16), {}, {ListChunk()}, list, list, list + 4},
        // Odd data end in a pad byte, which one more byte of audio takes the place of.
        {"8-bit mono, odd data, LIST after",
         LimitFormat(1, 8),
         {},
         {ListChunk()},
         list + 1,
         list + 2,
         list + 3},
        {"smpl in front of the data",
         LimitFormat(2, 16),
         {SamplerChunk(0, 100)},
         {ListChunk()},
         front,
         front,
         front + 4},
        {"smpl after the data",
         LimitFormat(2, 16),
         {},
         {SamplerChunk(0, 100), ListChunk()},
         behind,
         behind,
         behind + 4},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const std::string name = WriteSparseWave(Scratch("limit.wav"), l.format, l.data, l.after, l.before);
        const int64_t size = int64_t(fs::file_size(name));
        EXPECT_GE(size, kMaxRiffFileBytes - 4);
        TAudioFileInfo info;
        info.Open(name);
        ASSERT_TRUE(info.Opened);
        info.DirectEdit = true;
        EXPECT_EQ(info.WaveFileBytesWith(l.data), size);
        EXPECT_NO_THROW(info.CheckWaveFits(l.fits));
        EXPECT_LE(info.WaveFileBytesWith(l.fits), kMaxRiffFileBytes);
        EXPECT_EQ(info.WaveFileBytesWith(l.refused), kMaxRiffFileBytes + 1);
        try {
            info.CheckWaveFits(l.refused);
            ADD_FAILURE() << "no refusal";
        } catch (const EWaveTooLarge& error) {
            EXPECT_TRUE(SaysTheWaveLimit(error.what())) << error.what();
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
    fs::remove(Scratch("limit.wav"));
}

// The changes of a file edited in place refuse what would pass the limit before they change a
// byte: an insert, a new version of its data, a smpl chunk that grows it, and the chunks given to
// a converted copy.
TEST(RiffLimit, EveryChangeOfAFileEditedInPlaceRefusesToPassTheLimitAndLeavesItAsItWas) {
    if (!ScratchKeepsHoles())
        GTEST_SKIP() << "the scratch folder keeps no holes";
    const int64_t data = MaxWaveDataBytes(44, 28) / 4 * 4;
    // The converted copy is canonical: one frame more than the file's data fits it alone, not with
    // the file's LIST chunk behind.
    const std::string converted = Scratch("converted.wav");
    struct Change {
        const char* name;
        std::function<void(TAudioFileInfo&)> run;
    };
    const Change changes[] = {
        {"insert of one frame", [&](TAudioFileInfo& info) { info.InsertDataBytes(44, 48); }},
        {"new version with a frame more",
         [&](TAudioFileInfo& info) {
             info.RebuildData({TFilePiece::Bytes(44, data), TFilePiece::Silence(4, 16)});
         }},
        {"a loop set, its smpl chunk after the data",
         [&](TAudioFileInfo& info) {
             info.SetSampleLoop(0, 1000);
             info.RewriteChunksInPlace();
         }},
        {"the chunks given to a converted copy a frame longer",
         [&](TAudioFileInfo& info) { info.CopyChunksInto(converted); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const std::string name =
            WriteSparseWave(Scratch("edited.wav"), LimitFormat(2, 16), data, {ListChunk()});
        WriteSparseWave(converted, LimitFormat(2, 16), data + 4);
        const TFileState before = FileState(name);
        const TFileState copyBefore = FileState(converted);
        TAudioFileInfo info;
        info.Open(name);
        ASSERT_TRUE(info.Opened);
        info.DirectEdit = true;
        EXPECT_THROW(c.run(info), EWaveTooLarge);
        EXPECT_EQ(FileState(name), before);
        EXPECT_EQ(FileState(converted), copyBefore);
        int copies = 0;
        for (const auto& entry : fs::directory_iterator(Scratch("")))
            copies += entry.path().filename().string().find("edited.wav") != std::string::npos;
        EXPECT_EQ(copies, 1);
    }
    fs::remove(converted);
    fs::remove(Scratch("edited.wav"));
}

// A conversion into a WAV file that would pass the limit is refused before it writes anything; into
// a raw file (a work copy) it is not.
TEST(RiffLimit, AConversionIntoAWaveFileTooLongIsRefusedBeforeItWritesAnything) {
    if (!ScratchKeepsHoles())
        GTEST_SKIP() << "the scratch folder keeps no holes";
    fs::create_directories(gAudioTempDir);
    const int64_t data = 2200000000;
    const std::string source = WriteSparseWave(Scratch("clip16.wav"), LimitFormat(2, 16), data);
    const std::string destination = Scratch("clip32.wav");
    const WAVEFORMATEX floats = LimitFormat(2, 32, WAVE_FORMAT_IEEE_FLOAT);
    EXPECT_EQ(ConvertedDataBytes(data, LimitFormat(2, 16), floats), 2 * data);
    try {
        ConvertWaveFile(source, destination, 44, 44 + data, LimitFormat(2, 16), floats, false, false);
        ADD_FAILURE() << "no refusal";
    } catch (const EWaveTooLarge& error) {
        EXPECT_TRUE(SaysTheWaveLimit(error.what())) << error.what();
    }
    EXPECT_FALSE(fs::exists(destination));
    for (const auto& entry : fs::directory_iterator(gAudioTempDir))
        EXPECT_NE(entry.path().filename().string().rfind("ConvUtil", 0), 0u) << entry.path();
    fs::remove(source);
}

// The export refuses, before it renders, what its file cannot hold: a PCM WAV by its frames, a
// codec's WAV by the codec's bytes per second, libsndfile's WAV by its sample size; an AU file,
// which states an unknown length past 2 GB, holds it.
TEST(RiffLimit, TheExportEncodersRefuseFramesTheirWaveFileCannotHold) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TExportEncoder>()> make;
        int64_t fits;
        int64_t refused;
    };
    const bool sndFileLoaded = LibSndFileLoaded();
    ASSERT_TRUE(LoadLibSndFile());
    // 44 + 1073741814 x 4 = 4294967300 bytes; a frame more passes the limit.
    const int64_t pcm16 = 1073741814;
    std::vector<Case> cases = {
        {"16-bit stereo PCM", [] { return std::make_unique<TPcmExportEncoder>(LimitFormat(2, 16)); }, pcm16,
         pcm16 + 1},
        // 1431655753 frames are 4294967259 bytes, whose pad byte passes the limit by one.
        {"24-bit mono PCM, odd data and its pad byte",
         [] { return std::make_unique<TPcmExportEncoder>(LimitFormat(1, 24)); }, 1431655752, 1431655753},
        {"libsndfile WAV, 16-bit stereo",
         [] {
             return std::make_unique<TSndFileExportEncoder>(TSndInfoRecord{0, 44100, 2, 0x10002, 0, 0});
         },
         pcm16, pcm16 + 1},
        {"libsndfile AU, 16-bit stereo",
         [] {
             return std::make_unique<TSndFileExportEncoder>(TSndInfoRecord{0, 44100, 2, 0x30002, 0, 0});
         },
         3LL << 32, -1},
    };
    WAVEFORMATEX pcm{};
    MakeWaveFormat(2, 44100, 16, pcm);
    std::vector<uint8_t> ima(kFormatBlockSize, 0);
    ima[0] = uint8_t(kTagImaAdpcm);
    if (CodecFormatSuggest(reinterpret_cast<const uint8_t*>(&pcm), sizeof pcm, ima.data(), ima.size(),
                           kSuggestTag) == kCodecOk) {
        WAVEFORMATEX codec{};
        std::memcpy(&codec, ima.data(), sizeof codec);
        // A thousandth of the limit on either side of the frames the codec's rate fills it with.
        const double frames = double(kMaxRiffFileBytes) / codec.nAvgBytesPerSec * codec.nSamplesPerSec;
        cases.push_back({"IMA ADPCM through the codec layer",
                         [ima] { return std::make_unique<TAcmExportEncoder>(ima, 44100); },
                         int64_t(frames * 0.999), int64_t(frames * 1.001)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto encoder = c.make();
        // The export opens a file made beside its target.
        std::ofstream(Scratch("export.out")).close();
        ASSERT_TRUE(encoder->Open(Scratch("export.out")));
        EXPECT_EQ(encoder->Refusal(c.fits), "");
        if (c.refused >= 0) {
            const std::string refusal = encoder->Refusal(c.refused);
            EXPECT_TRUE(SaysTheWaveLimit(refusal)) << refusal;
            EXPECT_NE(refusal.find("the export list offers, AU"), std::string::npos) << refusal;
        }
        encoder->Finish(false);
    }
    fs::remove(Scratch("export.out"));
    if (!sndFileLoaded)
        FreeLibSndFile();
}
