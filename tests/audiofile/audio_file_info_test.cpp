/*
 * Tests how TAudioFileInfo picks a reader for a file, keeps its positions and sampler information,
 * and writes edits back. A test builds a small RIFF file with WavBuilder, opens it, changes the
 * object or its data, and then looks at the object or at the bytes on disk, often through ChunksOf
 * or a second TAudioFileInfo. Sampler changes reach the file through RewriteChunksInPlace or along
 * with a structural edit. Edits that insert or delete audio are made with DirectEdit set, and the
 * file is opened again between them.
 */
#include "audiofile/audio_file_info.h"

#include <gtest/gtest.h>

#include "audiofile/sample_convert.h"
#include "audiofile/wave_file.h"
#include "base/message_boxes.h"
#include "support/fake_codec_reader.h"
#include "support/message_recorder.h"
#include "support/test_env.h"
#include "user_open.h"
#include "wav_builder.h"

namespace {

// Splits a RIFF file into its chunks (id, data) for comparison.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ChunksOf(const std::vector<uint8_t>& file) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    // The RIFF size counts what follows its own field, hence the file's length less 8. Checking it
    // here covers each test that splits a file.
    EXPECT_EQ(GetLE32(&file[4]), file.size() - 8);
    // Chunks start behind the 12 bytes of the RIFF header; fewer than 8 bytes left cannot hold
    // another chunk header and end the walk.
    for (size_t pos = 12; pos + 8 <= file.size();) {
        const uint32_t size = GetLE32(&file[pos + 4]);
        out.emplace_back(
            std::string(reinterpret_cast<const char*>(&file[pos]), 4),
            std::vector<uint8_t>(file.begin() + long(pos + 8), file.begin() + long(pos + 8 + size)));
        // A chunk of odd size is followed by a pad byte that its size does not count: 5 bytes of
        // text take 8 + 5 + 1 = 14.
        pos += 8 + size + size % 2;
    }
    return out;
}

} // namespace

TEST(AudioFileInfo, ChoosesTheReaderByExtensionAndFormat) {
    MessageRecorder messages;
    const std::string upper = Scratch("a.WAV");
    // The upper-case extension must be taken like a lower-case one. 400 bytes of 16-bit stereo are
    // 100 frames of 4 bytes.
    WavBuilder().Fmt(1, 2, 44100, 16).Data(Ramp(400)).Chunk("LIST", Text("tail")).Save(upper);
    TAudioFileInfo info;
    OpenTelling(info, upper);
    ASSERT_TRUE(info.Opened);
    EXPECT_EQ(info.ReaderKind, TReaderKind::PCMWave);
    EXPECT_TRUE(info.CanEditDirect);
    EXPECT_TRUE(info.IsPCMWave());
    // The RIFF header takes 12 bytes, the fmt chunk 8 + 16 and the header of the data chunk 8, so
    // the audio starts at 44.
    EXPECT_EQ(info.DataStart, 12 + 24 + 8);
    EXPECT_EQ(info.DataEnd, info.DataStart + 400);
    EXPECT_EQ(info.FrameCount, 100);
    // 44100 / 1000, rounded down.
    EXPECT_EQ(info.SamplesPerMs, 44);
    EXPECT_FALSE(info.HasSamplerInfo);
    EXPECT_EQ(info.SamplerHeader.MIDIUnityNote, -1); // the reader's default header is copied
    // With direct editing the positions are offsets into the file itself. Frame 10 lies 10 * 4
    // bytes behind the start of the data; sample 3 counts single channel values and lies 3 * 2
    // bytes behind it.
    info.DirectEdit = true;
    EXPECT_EQ(info.FrameToFilePos(10), info.DataStart + 40);
    EXPECT_EQ(info.SampleToFilePos(3), info.DataStart + 6);

    const std::string wave = Scratch("a.wave");
    // The same bytes under another extension are no longer opened as a PCM WAV, so the name alone
    // changes the outcome.
    std::filesystem::copy_file(upper, wave, std::filesystem::copy_options::overwrite_existing);
    OpenTelling(info, wave);
    EXPECT_FALSE(info.Opened);
    EXPECT_TRUE(messages.Texts().empty()); // no libsndfile: silently refused

    const std::string adpcm = Scratch("adpcm.wav");
    WavBuilder().Fmt(2, 1, 8000, 4).Data(Ramp(100)).Save(adpcm);
    // Tag 2 is not PCM and no ACM reader is installed yet, so the refusal is told.
    OpenTelling(info, adpcm);
    EXPECT_FALSE(info.Opened);
    EXPECT_EQ(messages.boxes, std::vector<std::string>{"info: Cannot load " + adpcm});

    TCodecReaders acm;
    // Only the ACM reader is supplied, as a factory that makes a new fake reader at each call.
    acm.ACM = [] { return std::make_unique<FakeCodecReader>(); };
    const TCodecReaders before = SetCodecReaders(acm);
    OpenTelling(info, adpcm);
    // The set of readers is shared by the whole process, so the former one is put back as soon as
    // the file has been opened.
    SetCodecReaders(before);
    EXPECT_TRUE(info.Opened);
    EXPECT_EQ(info.ReaderKind, TReaderKind::ACM);
    EXPECT_FALSE(info.CanEditDirect);
    EXPECT_EQ(info.DataEnd, 512); // placeholder until the work copy is made
}

TEST(AudioFileInfo, RefusalsAreTold) {
    MessageRecorder messages;
    const std::string three = Scratch("three.wav"), mp3 = Scratch("x.mp3"), ogg = Scratch("x.ogg"),
                      nodata = Scratch("nodata.wav");
    // Each of the four files is refused for a reason of its own: three channels, no MP3 library,
    // no Vorbis library, no data chunk.
    WavBuilder().Fmt(1, 3, 44100, 16).Data(Ramp(60)).Save(three);
    WavBuilder().Fmt(1, 1, 44100, 16).Chunk("LIST", Text("abcd")).Save(nodata);
    // One byte is neither MP3 nor Vorbis, yet the missing library is what gets told, so the
    // content plays no part here.
    std::ofstream(mp3) << "x";
    std::ofstream(ogg) << "x";
    TAudioFileInfo info;
    for (const auto& name : {three, mp3, ogg, nodata}) {
        OpenTelling(info, name);
        EXPECT_FALSE(info.Opened) << name;
    }
    // Comparing the whole list allows exactly one box per file, in the order of the loop above.
    EXPECT_EQ(messages.boxes,
              (std::vector<std::string>{"info: Cannot load files with more than two channels.",
                                        "info: Cannot load MP3 files because libmpg123.so.0 is not "
                                        "present. Check that libmpg123.so.0 is on the "
                                        "path.",
                                        "info: Cannot load Vorbis files because libvorbisfile.so.3 "
                                        "is not present. Check that libvorbisfile.so.3 "
                                        "is on the path.",
                                        "info: Can't load " + nodata}));
    EXPECT_FALSE(info.CanEditDirect);
}

TEST(AudioFileInfo, SamplerInfo) {
    const std::string name = Scratch("s.wav");
    // A smpl chunk with a unity note but no loop already counts as sampler information.
    WavBuilder().Fmt(1, 1, 44100, 16).Smpl(60, {}).Data(Ramp(20)).Save(name);
    TAudioFileInfo info;
    info.Open(name);
    ASSERT_TRUE(info.Opened);
    EXPECT_TRUE(info.HasSamplerInfo);
    EXPECT_EQ(info.SamplerHeader.MIDIUnityNote, 60);
    // Setting the first loop must keep the count in the header in step with the list.
    info.SetSampleLoop(3, 7);
    ASSERT_EQ(info.SampleLoops.size(), 1u);
    EXPECT_EQ(info.SamplerHeader.SampleLoops, 1u);
    EXPECT_EQ(info.SampleLoops[0].Start, 3u);
    EXPECT_EQ(info.SampleLoops[0].End, 7u);
}

// The new chunk follows the file's own, so that the audio and they stay where they lie.
TEST(AudioFileInfo, NewLoopAppendsASamplerChunkBehindTheData) {
    const std::string name = Scratch("loop.wav");
    WavBuilder()
        .Chunk("LIST", Text("INFOhead"))
        .Fmt(1, 1, 44100, 16)
        .Data(Ramp(20))
        .Chunk("LIST", Text("tail!"))
        .Save(name);
    TAudioFileInfo info;
    info.Open(name);
    ASSERT_TRUE(info.Opened);
    const auto before = ReadFileBytes(name);
    // The file has no smpl chunk so far, so a whole one must be made: 36 fixed bytes and 24 for
    // the loop, with 60 as the unity note.
    info.SetSampleLoop(1, 9);
    info.RewriteChunksInPlace();
    const auto file = ReadFileBytes(name);
    // The comparison starts at byte 8 because the RIFF size in bytes 4 to 7 grows with the new
    // chunk.
    ASSERT_TRUE(std::equal(before.begin() + 8, before.end(), file.begin() + 8));
    const auto chunks = ChunksOf(file);
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[0].first, "LIST");
    EXPECT_EQ(chunks[2].first, "data");
    // These 5 bytes are followed by a pad byte, and the new chunk must start behind it; ChunksOf
    // would not find it at the odd position.
    EXPECT_EQ(chunks[3].second, Text("tail!"));
    EXPECT_EQ(chunks[4].first, "smpl");
    EXPECT_EQ(chunks[4].second.size(), 60u);        // 68 bytes with id and size
    EXPECT_EQ(GetLE32(&chunks[4].second[12]), 60u); // unity note
    EXPECT_EQ(GetLE32(&chunks[4].second[28]), 1u);  // loops
    EXPECT_EQ(GetLE32(&chunks[4].second[32]), 0u);  // no sampler data follows
    EXPECT_EQ(GetLE32(&chunks[4].second[36 + 8]), 1u);
    EXPECT_EQ(GetLE32(&chunks[4].second[36 + 12]), 9u);
    EXPECT_EQ(file.size() % 2, 0u);
    EXPECT_EQ(file.size() - 8, GetLE32(&file[4]));
}

// A change of the sampler chunk of a file edited in place leaves the file where it is (the same
// inode: no copy of the audio) and every byte before the data's end as it was, but the smpl chunk
// in front of the data, wherever the change can be made in place: its loop rewritten where it lies,
// a new chunk added at the end, the last chunk cut off, a chunk in front of the data rewritten
// there or, where it cannot take the new one, made filler once the new one follows the data. The
// others take a new version of the file.
TEST(AudioFileInfo, ChangesOfTheSamplerChunkAreMadeInPlaceWhereTheyCanBe) {
    struct Case {
        const char* name;
        WavBuilder file;
        int loops; // -1 clears the sampler information
        // The chunk ids expected after the rewrite, in file order.
        std::vector<std::string> ids;
        bool inPlace;
    };
    const auto list = Text("INFOtail");
    // One loop makes a smpl chunk of 36 + 24 = 60 bytes and two make 84, so a moved loop fits the
    // old place and a second one does not.
    const std::vector<Case> cases = {
        {"a loop moved",
         WavBuilder().Fmt(1, 2, 44100, 16).Data(Ramp(400)).Smpl(60, {{1, 2}}).Chunk("LIST", list),
         1,
         {"fmt ", "data", "smpl", "LIST"},
         true},
        {"a first loop",
         WavBuilder().Fmt(1, 2, 44100, 16).Data(Ramp(400)).Chunk("LIST", list),
         1,
         {"fmt ", "data", "LIST", "smpl"},
         true},
        {"cleared at the end",
         WavBuilder().Fmt(1, 2, 44100, 16).Data(Ramp(400)).Chunk("LIST", list).Smpl(60, {{1, 2}}),
         -1,
         {"fmt ", "data", "LIST"},
         true},
        {"cleared before another chunk",
         WavBuilder().Fmt(1, 2, 44100, 16).Data(Ramp(400)).Smpl(60, {{1, 2}}).Chunk("LIST", list),
         -1,
         {"fmt ", "data", "LIST"},
         false},
        {"a second loop",
         WavBuilder().Fmt(1, 2, 44100, 16).Data(Ramp(400)).Smpl(60, {{1, 2}}).Chunk("LIST", list),
         2,
         {"fmt ", "data", "smpl", "LIST"},
         false},
        {"a loop moved in front of the data",
         WavBuilder().Fmt(1, 2, 44100, 16).Smpl(60, {{1, 2}}).Data(Ramp(400)).Chunk("LIST", list),
         1,
         {"fmt ", "smpl", "data", "LIST"},
         true},
        {"cleared in front of the data",
         WavBuilder().Fmt(1, 2, 44100, 16).Smpl(60, {{1, 2}}).Data(Ramp(400)).Chunk("LIST", list),
         -1,
         {"fmt ", "JUNK", "data", "LIST"},
         true},
        {"a second loop in front of the data",
         WavBuilder().Fmt(1, 2, 44100, 16).Smpl(60, {{1, 2}}).Data(Ramp(400)).Chunk("LIST", list),
         2,
         {"fmt ", "JUNK", "data", "LIST", "smpl"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = Scratch("sampler.wav");
        // Each case writes the file afresh, and the inode is taken only after that, so a
        // difference later comes from the rewrite.
        c.file.Save(name);
        // A file replaced by a new version is another file; one changed in place the same.
        struct stat before {};
        ASSERT_EQ(::stat(name.c_str(), &before), 0);
        TAudioFileInfo info;
        info.Open(name);
        ASSERT_TRUE(info.Opened);
        if (c.loops < 0) {
            info.ClearSamplerInfo();
        } else {
            // This replaces the loop a case starts with instead of adding to it: the cases with
            // loops 1 expect a single loop back.
            info.SetSampleLoop(10, 20);
            if (c.loops == 2) {
                // The second loop is pushed straight into the list, which leaves the count in the
                // header at what SetSampleLoop made it; rereading must still find two loops.
                info.SampleLoops.push_back(info.SampleLoops[0]);
            }
        }
        info.RewriteChunksInPlace();
        const auto after = ReadFileBytes(name);
        std::vector<std::string> ids;
        for (const auto& chunk : ChunksOf(after)) {
            ids.push_back(chunk.first);
        }
        EXPECT_EQ(c.ids, ids);
        struct stat now {};
        ASSERT_EQ(::stat(name.c_str(), &now), 0);
        EXPECT_EQ(c.inPlace, now.st_ino == before.st_ino) << "the file stayed where it is";
        // A new object shows what is on disk, not what info still holds in memory.
        TAudioFileInfo reread;
        reread.Open(name);
        ASSERT_TRUE(reread.Opened);
        // The -1 for clearing expects no loops, hence the maximum with 0.
        EXPECT_EQ(std::max(c.loops, 0), static_cast<int>(reread.SampleLoops.size()));
        EXPECT_EQ(c.loops >= 0, reread.HasSamplerInfo);
        if (c.loops > 0) {
            EXPECT_EQ(10u, reread.SampleLoops[0].Start);
            EXPECT_EQ(20u, reread.SampleLoops[0].End);
        }
        const auto samples = Ramp(400);
        // The audio is looked up at the start found by rereading, and its 400 bytes must be
        // unchanged whichever way the file was rewritten.
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), after.begin() + reread.DataStart));
    }
}

TEST(AudioFileInfo, StructuralEditsKeepLeadingChunksInPlace) {
    const std::string name = Scratch("edit.wav");
    const auto samples = Ramp(1000);
    WavBuilder()
        .Chunk("LIST", Text("INFOdata")) // holds the bytes "data" before the real chunk
        .Fmt(1, 2, 44100, 16)
        .Smpl(60, {{0, 100}})
        .Data(samples)
        .Chunk("LIST", Text("after"))
        .Chunk("fact", {1, 2, 3, 4})
        .Save(name);
    TAudioFileInfo info;
    info.Open(name);
    ASSERT_TRUE(info.Opened);
    const int64_t start = info.DataStart;
    // The loop set here is expected in the file after the deletion below, with no call of
    // RewriteChunksInPlace between them.
    info.SetSampleLoop(5, 50);
    info.DirectEdit = true;
    // Both positions are file offsets and the end is exclusive: bytes 100 to 299 of the audio go,
    // 800 stay.
    info.DeleteDataBytes(start + 100, start + 300);
    auto chunks = ChunksOf(ReadFileBytes(name));
    std::vector<std::string> ids;
    for (const auto& c : chunks)
        ids.push_back(c.first);
    // The trailing LIST chunk is carried over, the fact chunk is not.
    EXPECT_EQ(ids, (std::vector<std::string>{"LIST", "fmt ", "smpl", "data", "LIST"}));
    EXPECT_EQ(chunks[2].second.size(), 60u);
    // The loop points are written as they were set, although the deletion took out frames 25 to
    // 74; they are not moved along with the audio.
    EXPECT_EQ(GetLE32(&chunks[2].second[36 + 8]), 5u);
    EXPECT_EQ(GetLE32(&chunks[2].second[36 + 12]), 50u);
    std::vector<uint8_t> expected(samples.begin(), samples.begin() + 100);
    expected.insert(expected.end(), samples.begin() + 300, samples.end());
    EXPECT_EQ(chunks[3].second, expected);

    // Opening again takes the positions from the new layout of the file before the next edit uses
    // them.
    info.Open(name);
    info.DirectEdit = true;
    // The two positions give the gap to open: 4 zero bytes from offset 2 to 6 of the audio, so 800
    // bytes become 804. The gap need not start on a frame, which has 4 bytes here.
    info.InsertDataBytes(info.DataStart + 2, info.DataStart + 6);
    chunks = ChunksOf(ReadFileBytes(name));
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[3].second.size(), 804u);
    EXPECT_EQ(std::vector<uint8_t>(chunks[3].second.begin() + 2, chunks[3].second.begin() + 6),
              std::vector<uint8_t>(4, 0));
    EXPECT_EQ(chunks[4].second, Text("after"));

    info.Open(name);
    // With nothing changed since opening, the rewrite must give back the same chunks.
    info.RewriteChunksInPlace();
    EXPECT_EQ(ChunksOf(ReadFileBytes(name)), chunks);

    info.Open(name);
    info.DirectEdit = true;
    // Deleting all the audio leaves a data chunk of size 0 instead of removing the chunk, so the
    // LIST chunk keeps its index 4.
    info.DeleteDataBytes(info.DataStart, info.DataEnd);
    chunks = ChunksOf(ReadFileBytes(name));
    EXPECT_EQ(chunks[3].second.size(), 0u);
    EXPECT_EQ(chunks[4].second, Text("after"));
}

TEST(AudioFileInfo, WorkCopies) {
    const std::string name = Scratch("w.wav"), work = Scratch("w.raw");
    WavBuilder().Fmt(1, 2, 48000, 24).Data(Ramp(600)).Save(name);
    TAudioFileInfo info;
    info.Open(name);
    // 16 bits are asked for, but the 24-bit PCM file is copied as it is, and WorkFormat tells the
    // 24 bits that the copy really has.
    ASSERT_TRUE(info.ConvertToWorkFile(work, 16));
    EXPECT_EQ(ReadFileBytes(work), Ramp(600)); // a byte copy in the file's own format
    EXPECT_EQ(info.WorkFormat.wBitsPerSample, 24);
    // The work copy has no header, so its audio starts at 0; 600 bytes at 2 * 3 bytes a frame make
    // 100 frames.
    EXPECT_EQ(info.DataStart, 0);
    EXPECT_EQ(info.DataEnd, 600);
    EXPECT_EQ(info.FrameCount, 100);
    // Asking for 32 gives floats: 100 frames * 2 channels * 4 bytes = 800 bytes. FileFormat goes
    // on describing the source file while WorkFormat follows the copy.
    ASSERT_TRUE(info.ConvertToWorkFile(work, 32));
    EXPECT_EQ(info.WorkFormat.wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
    EXPECT_EQ(info.FileFormat.wBitsPerSample, 24);
    EXPECT_EQ(info.DataEnd, 800);
    EXPECT_EQ(info.FrameCount, 100);
}

// Every byte value of an 8-bit file survives the float work copy and the way back.
TEST(AudioFileInfo, EightBitFileSurvivesAReadAndWrite) {
    const std::string name = Scratch("u8.wav"), work = Scratch("u8.raw");
    std::vector<uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i)
        bytes[size_t(i)] = uint8_t(i);
    WavBuilder().Fmt(1, 1, 8000, 8).Data(bytes).Save(name);
    TAudioFileInfo info;
    info.Open(name);
    ASSERT_TRUE(info.ConvertToWorkFile(work, 32));
    const auto floats = ReadFileBytes(work);
    std::vector<uint8_t> back(256);
    // The source format comes before the target format. The call takes the size of the input and
    // returns that of the output: 1024 bytes of floats become 256.
    ASSERT_EQ(ConvertBits(floats.data(), back.data(), info.WorkFormat, info.FileFormat, floats.size()), 256u);
    EXPECT_EQ(back, bytes);
}
