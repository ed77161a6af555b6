/*
 * Checks how a document changes the sample format it is edited in, and how it moves from editing a
 * file in place to editing a separate copy. Each test opens a small WAV file, runs the conversion
 * or the command, then compares the work samples, the formats, the selection and the file on disk.
 * The global options and the scripted answer decide which path is taken, so they are set before
 * the step that reads them. The last test makes the conversion run out of room and expects the
 * earlier state back.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "document/edit_commands.h"
#include "float_document.h"

namespace fs = std::filesystem;

namespace {

class WaveFileEditModeTest : public FloatDocumentTest {
protected:
    // The sample bytes of a canonical WAV file.
    static std::vector<uint8_t> FileData(const std::string& name) {
        const auto file = ReadBytes(name);
        // The clamp makes a file shorter than the header give an empty result, where a plain
        // offset would form an iterator past the end.
        return {file.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(kRiffHeaderSize, file.size())),
                file.end()};
    }
};

// Copies the values as they lie in memory, so expected samples can be written as numbers and still
// be compared byte for byte with the work data.
template <class T> std::vector<uint8_t> Bytes(const std::vector<T>& values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The work copy is converted into a new file that takes the old one's place; the sample type
// counts, not only its size: 32-bit integers become floats although both have 32 bits.
TEST_F(WaveFileEditModeTest, ChangeWorkBitsConvertsTheOfflineCopy) {
    // One 32-bit integer step as a float, 2 to the power of -31. The lowest integer therefore
    // becomes exactly -1.0, and 1 << 30 becomes 0.5.
    const float scale = 1.0f / 2147483648.0f;
    struct Case {
        const char* name;
        WAVEFORMATEX file;
        std::vector<uint8_t> samples;
        int32_t bits;
        WAVEFORMATEX work;
        std::vector<uint8_t> converted;
    };
    const Case cases[] = {
        {"float to 16", Format(1, 44100, 32, WAVE_FORMAT_IEEE_FLOAT),
         Bytes<float>({0.5f, -0.25f, -1.0f, 0.0f}), 16, Format(1, 44100, 16),
         Bytes<int16_t>({16384, -8192, -32768, 0})},
        {"int 32 to float", Format(2, 48000, 32), Bytes<int32_t>({1 << 30, -2147483647 - 1, 12345, -7}), 32,
         Format(2, 48000, 32, WAVE_FORMAT_IEEE_FLOAT),
         Bytes<float>({1073741824.0f * scale, -1.0f, 12345.0f * scale, -7.0f * scale})},
        {"16 to float", Format(1, 22050, 16), Bytes<int16_t>({16384, -32768, 1, 0}), 32,
         Format(1, 22050, 32, WAVE_FORMAT_IEEE_FLOAT), Bytes<float>({0.5f, -1.0f, 1.0f / 32768, 0.0f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = Open(WriteWav("c.wav", c.file, c.samples));
        const std::string oldCopy = document->Work.FileName();
        ASSERT_TRUE(document->ChangeWorkBits(c.bits));
        EXPECT_TRUE(SameWaveFormat(c.work, document->Info->WorkFormat));
        EXPECT_EQ(c.converted, WorkBytes(*document));
        // Every case has 4 samples, which makes 4 mono frames or 2 stereo frames; the conversion
        // must not change that.
        EXPECT_EQ(4 / c.file.nChannels, document->LengthInFrames());
        EXPECT_FALSE(fs::exists(oldCopy));
        EXPECT_TRUE(SameWaveFormat(c.file, document->Info->FileFormat)) << "the file is saved as it was";
        EXPECT_EQ(c.samples, FileData(dir + "c.wav"));
        EXPECT_TRUE(errors.empty());

        const std::string copy = document->Work.FileName();
        ASSERT_TRUE(document->ChangeWorkBits(c.bits));
        EXPECT_EQ(copy, document->Work.FileName()) << "a copy already in the format stays";
    }
}

// An undo step recorded before the conversion still puts back its samples, in the new format.
TEST_F(WaveFileEditModeTest, UndoStepsOutliveAConversion) {
    auto document = Open(WriteWav("u.wav", Format(1, 44100, 16), Bytes<int16_t>({16384, -8192, 4096, 0})));
    document->SetLoop(0, 3);
    // Records the undo step while the samples are still 16-bit integers, so the undo below has to
    // bring old data into a float document.
    TEditCommands(*document).InvertCommand();
    ASSERT_TRUE(document->ChangeWorkBits(32));
    document->UndoRequest();
    ProcessPostedMessages();
    // The original integers divided by 32768: 16384 gives 0.5, -8192 gives -0.25 and 4096 gives
    // 0.125.
    EXPECT_EQ((std::vector<float>{0.5f, -0.25f, 0.125f, 0.0f}), Floats(*document));
}

TEST_F(WaveFileEditModeTest, ForcingOfflineReopensTheFileAsACopyKeepingTheSelection) {
    struct Case {
        const char* name;
        // A member pointer lets one loop run both commands on the same checks.
        void (TWaveFileObject::*command)();
        bool answer;
        int32_t offlineBits;
        const char* question;
        bool direct;
        WAVEFORMATEX work;
    };
    const WAVEFORMATEX pcm = Format(2, 44100, 16);
    const WAVEFORMATEX floats = Format(2, 44100, 32, WAVE_FORMAT_IEEE_FLOAT);
    const Case cases[] = {
        {"offline", &TWaveFileObject::ForceOfflineCommand, true, 32, "Go to offline edit mode?", false,
         floats},
        {"offline 16", &TWaveFileObject::ForceOfflineCommand, true, 16, "Go to offline edit mode?", false,
         pcm},
        {"offline 32", &TWaveFileObject::ForceOffline32Command, true, 16, "Go to offline 32 bit edit mode?",
         false, floats},
        {"refused", &TWaveFileObject::ForceOfflineCommand, false, 32, "Go to offline edit mode?", true, pcm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        // The options are global and outlive a case, so each pass sets them again before the file
        // is opened. With PCMDirect on, the PCM file is edited in place, which the assertion below
        // confirms.
        gWaveOptions->PCMDirect = true;
        gWaveOptions->OfflineBits = c.offlineBits;
        const std::string song = WriteWav("song.wav", pcm, Pcm16(1000, 2));
        auto document = Open(song);
        ASSERT_TRUE(document->Info->DirectEdit);
        document->SetLoop(100, 300);
        answerYes = c.answer;
        ((*document).*c.command)();
        EXPECT_EQ(std::vector<std::string>{c.question}, questions);
        EXPECT_EQ(c.direct, document->Info->DirectEdit);
        // Editing in place means the work file is the song itself; after a switch offline it must
        // be another file.
        EXPECT_EQ(c.direct, document->Work.FileName() == song);
        EXPECT_TRUE(SameWaveFormat(c.work, document->Info->WorkFormat));
        EXPECT_EQ(1000, document->LengthInFrames());
        EXPECT_EQ(100, document->LoopStart);
        EXPECT_EQ(300, document->LoopEnd);
        EXPECT_TRUE(gWaveOptions->PCMDirect) << "the option is the user's";
        EXPECT_EQ(Pcm16(1000, 2), FileData(song)) << "the file itself is not changed";
        EXPECT_TRUE(errors.empty());
    }
}

// A full disk stops the conversion: the document goes on with the copy or file it had, and the
// user is told.
TEST_F(WaveFileEditModeTest, AConversionOnAFullDiskLeavesTheDocumentAsItWas) {
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "in place" : "offline");
        errors.clear();
        gWaveOptions->PCMDirect = direct;
        const auto data = Pcm16(5000, 2);
        const std::string name = direct ? "d.wav" : "o.wav";
        auto document = Open(WriteWav(name, Format(2, 44100, 16), data));
        const std::string copy = document->Work.FileName();
        const int32_t workBits = document->WorkBits;
        document->SetLoop(10, 20);
        answerYes = true;
        // The audio takes 5000 * 4 = 20000 bytes as 16-bit stereo and would take 40000 as floats.
        // A limit of 30000 lies between them, so the conversion starts but cannot finish.
        WithFileSizeLimit(30000, [&] { document->ForceOffline32Command(); });
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(direct, document->Info->DirectEdit);
        EXPECT_EQ(copy, document->Work.FileName());
        EXPECT_EQ(workBits, document->WorkBits);
        EXPECT_TRUE(gWaveOptions->PCMDirect == direct);
        EXPECT_TRUE(SameWaveFormat(Format(2, 44100, 16), document->Info->WorkFormat));
        ASSERT_TRUE(document->Work.IsOpen());
        EXPECT_EQ(data, WorkBytes(*document));
        EXPECT_EQ(10, document->LoopStart);
        EXPECT_EQ(20, document->LoopEnd);
        // Saving runs outside the limited call and shows that the document is still usable, not
        // just unchanged in memory.
        EXPECT_TRUE(document->SaveToFile(dir + "saved_" + name));
        // The half-written target of the failed conversion must not stay behind in the temporary
        // directory.
        EXPECT_EQ(0u, std::count_if(fs::directory_iterator(gAudioTempDir), fs::directory_iterator(),
                                    [](const fs::directory_entry& e) {
                                        return e.path().filename().string().starts_with("tempWaveXFile");
                                    }));
    }
}

} // namespace
