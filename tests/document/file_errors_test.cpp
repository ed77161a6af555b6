// What the file layer raises while a document opens, converts or pastes a file is told to the user
// once, with the file layer's words, and the document keeps what it had.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "audiofile/audio_file_info.h"
#include "audiofile/codec_libraries.h"
#include "support/damaged_flac.h"
#include "support/document_fixture.h"
#include "support/fake_codec_reader.h"
#include "support/message_recorder.h"

namespace fs = std::filesystem;

namespace {

// Drives TWaveFileObject through file operations that fail or give warnings, then compares the
// text shown to the user and the state left behind. Two tests walk a table of cases: each
// iteration empties the fixture's errors and infos, makes a fresh document, runs one operation and
// inspects both lists. The warning test instead swaps in a fake MP3 reader and records boxes of
// its own. Codec libraries are initialised before the opens that need them and freed afterwards.
class FileErrorsTest : public DocumentTest {};

// Counts direct entries, subfolders included, without descending into them. The folder must exist,
// because this directory_iterator constructor throws otherwise.
size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++n;
    }
    return n;
}

TEST_F(FileErrorsTest, EachErrorIsToldOnceAndTheDocumentKeepsItsFile) {
    const std::string flac = dir + "damaged.flac";
    if (!WriteDamagedFlac(flac)) {
        GTEST_SKIP() << "sox is not installed";
    }
    // 8-bit, while the document pasted into is 16-bit, so the paste has to convert first. The 4000
    // bytes are 2000 stereo frames, or 8000 bytes at 16 bits, well past the limit of 1000 set
    // below.
    const std::string eightBit = WriteWav("eight.wav", Format(2, 8000, 8), std::vector<uint8_t>(4000, 100));
    struct Case {
        const char* name;
        // Returns what the operation itself reported; every case is expected to give false.
        std::function<bool(TWaveFileObject&)> run;
        std::vector<std::string> errors;
        std::vector<std::string> infos;
    };
    const std::vector<Case> cases = {
        {"open a file whose data do not decode",
         [&](TWaveFileObject& document) {
             // The library must stay loaded for the whole open, so the result is kept in a
             // variable and returned only after the library is freed.
             InitLibSndFile();
             const bool opened = document.OpenFile(flac);
             FreeCodecLibraries();
             return opened;
         },
         {"Error reading " + flac},
         {}},
        {"convert the format on a full disk",
         [&](TWaveFileObject& document) {
             // Starts as true so that the case fails if the limited block never runs or the
             // conversion reports success.
             bool converted = true;
             WithFileSizeLimit(1000, [&] { converted = document.ConvertFormat(Format(2, 8000, 32, 3)); });
             return converted;
         },
         {"Error converting bits. Disk full?"},
         {}},
        {"paste a file of another format on a full disk",
         [&](TWaveFileObject& document) {
             bool pasted = true;
             WithFileSizeLimit(1000, [&] {
                 pasted = document.PasteFile(eightBit, {0, pmInsert, false, nullptr});
             });
             return pasted;
         },
         {"Error converting bits. Disk full?\nError converting to destination format during paste!"},
         {}},
        {"open a file held by another application",
         [&](TWaveFileObject& document) {
             // Holds the file exclusively until the lambda returns, so it is still open while
             // OpenFile runs on the same path.
             TWaveFileStream held(eightBit, fmOpenReadWriteExclusive);
             return document.OpenFile(eightBit);
         },
         {eightBit + "\r\r is already opened by another application.\r"
                     " Please close the other application and then try again!\r"},
         {"Can't load " + eightBit}},
    };
    for (const Case& c : cases) {
        errors.clear();
        infos.clear();
        const auto samples = Pcm16(4000, 2);
        const std::string name = WriteWav("kept.wav", Format(2, 8000, 16), samples);
        auto document = Open(name);
        // Counted after the open, so whatever the open document itself keeps there is in both
        // counts and only leftovers of the failed operation make a difference.
        const size_t tempFiles = FilesIn(gAudioTempDir);
        EXPECT_FALSE(c.run(*document)) << c.name;
        EXPECT_EQ(c.errors, errors) << c.name;
        EXPECT_EQ(c.infos, infos) << c.name;
        EXPECT_EQ(name, document->Filename) << c.name;
        EXPECT_EQ(16, document->Info->WorkFormat.wBitsPerSample) << c.name;
        // Compares the samples byte for byte, since an unchanged name and bit depth would not
        // reveal a half-converted work copy.
        EXPECT_EQ(samples, WorkBytes(*document)) << c.name;
        EXPECT_EQ(tempFiles, FilesIn(gAudioTempDir)) << c.name << ": a file is left in the temporary folder";
    }
}

// An MP3 reader that decodes a little silence and meets, on its way, what a decode goes on past.
class WarningCodecReader : public FakeCodecReader {
public:
    explicit WarningCodecReader(std::function<void()> onDecode) : fOnDecode(std::move(onDecode)) {}
    bool DecodeToPCM(const std::string& WorkFile) override { return Decode(WorkFile); }
    bool DecodeTo32Bit(const std::string& WorkFile) override { return Decode(WorkFile); }

private:
    // Both decode entry points end here, so the outcome is the same whichever one the document
    // picks.
    bool Decode(const std::string& WorkFile) {
        // The temporary stream is destroyed at the end of this statement, so the 400 bytes are
        // flushed and closed before the size is reported.
        std::ofstream(WorkFile, std::ios::binary) << std::string(400, '\0');
        DecodedSize = 400;
        // The flag selects the kind of box: false ends up as "message:", true as "error:" in the
        // recorded list.
        Warnings.push_back({false, "MPGLIB_ERROR"});
        Warnings.push_back({true, "Adjusted buffer size"});
        // Runs once both warnings are queued but before the decode returns, the moment at which no
        // box may have appeared yet.
        fOnDecode();
        return true;
    }
    std::function<void()> fOnDecode;
};

// The warnings a decode goes on past are told after it, once each, in their own boxes, and the
// file opens.
TEST_F(FileErrorsTest, WarningsOfADecodeAreToldOnceItIsOver) {
    const std::string mp3 = dir + "warned.mp3";
    // The content is irrelevant, as the fake reader never looks at it.
    std::ofstream(mp3) << "x";
    MessageRecorder boxes;
    // Starts as false, so a decode that never happens also fails the test.
    bool quietWhileDecoding = false;
    TCodecReaders readers;
    readers.MP3 = [&] {
        return std::make_unique<WarningCodecReader>([&] { quietWhileDecoding = boxes.boxes.empty(); });
    };
    // Returns the readers set before, which are put back straight after the open.
    const TCodecReaders before = SetCodecReaders(readers);
    TWaveFileObject document;
    const bool opened = document.OpenFile(mp3);
    SetCodecReaders(before);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(quietWhileDecoding);
    EXPECT_EQ(boxes.boxes,
              (std::vector<std::string>{"message: MPGLIB_ERROR", "error: Adjusted buffer size"}));
}

// A name that is no audio file the program can open is told, with the name and the reason, and
// nothing opens; the document that tried offers no edit afterwards.
TEST_F(FileErrorsTest, ANameThatIsNoAudioFileIsToldAndTheDocumentOffersNoEdit) {
    const std::string folder = dir + "folder.wav";
    fs::create_directory(folder);
    const std::string fifo = dir + "fifo.wav";
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string cut = dir + "cut.mp3";
    // lame runs only if sox succeeded, and a non-zero status from either stops the test here.
    ASSERT_EQ(0, std::system(("sox -n -r 44100 -c 2 -b 16 '" + dir +
                              "tone.wav' synth 1 sine 440 && lame --quiet '" + dir + "tone.wav' '" + dir +
                              "tone.mp3'")
                                 .c_str()));
    fs::copy_file(dir + "tone.mp3", cut);
    // Keeps just the first 700 bytes of a real MP3, so the name and beginning look right but no
    // audio comes out.
    fs::resize_file(cut, 700);
    struct Case {
        std::string name;
        std::string reason;
    };
    const Case cases[] = {
        {folder, "it is a folder"},
        {fifo, "not an audio file"},
        {"/dev/zero", "not an audio file"},
        {dir + "missing.wav", "no such file"},
        {cut, "no audio in it could be decoded"},
    };
    // A clipboard that a paste would take, were it offered.
    fs::create_directories(fs::path(gClipWaveFile).parent_path());
    // Without an overwrite option copy_file throws if the target exists, so no clipboard file may
    // be there yet.
    fs::copy_file(WriteWav("clip.wav", Format(2, 44100, 16), Pcm16(300, 2)), gClipWaveFile);
    InitMpgLib();
    for (const Case& c : cases) {
        infos.clear();
        errors.clear();
        TWaveFileObject document;
        EXPECT_FALSE(document.OpenFile(c.name)) << c.name;
        // The message may land in either list, so the sum is checked. It must be an ASSERT: with
        // both lists empty, errors[0] on the next line would be out of range.
        ASSERT_EQ(1u, infos.size() + errors.size()) << c.name;
        const std::string told = infos.empty() ? errors[0] : infos[0];
        EXPECT_NE(std::string::npos, told.find(c.name)) << told;
        EXPECT_NE(std::string::npos, told.find(c.reason)) << told;
        EXPECT_FALSE(document.CanEdit()) << c.name;
        document.SetLoop(0, 100);
        document.DeleteRequest();
        document.PasteRequest();
        document.CutRequest();
        // The requests take effect through posted messages, so the queue is drained before looking
        // for their results.
        ProcessPostedMessages();
        EXPECT_FALSE(document.UndoManager->CanUndo()) << c.name;
        // Still the one message from the open: the refused edits added none of their own.
        EXPECT_EQ(1u, infos.size() + errors.size())
            << c.name << ": " << (errors.empty() ? "" : errors.back());
    }
    FreeCodecLibraries();
    // Each document was destroyed at the end of its iteration, so no work copy has an owner any
    // more.
    for (const auto& entry : fs::directory_iterator(gAudioTempDir)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("tmp_"))
            << "a work copy is left: " << entry.path();
    }
}

} // namespace
