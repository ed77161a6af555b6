// A paste, an insert of a file and a recording's merge whose source cannot be read (a read of it
// fails with EIO, as a failing disk fails it) leave the document as it was and tell it once. Every
// read of the source fails in turn, alone and with every read after it, in each paste mode, in a
// work copy and in a file edited in place; a read that a second one makes up for may let the edit
// go through whole instead.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audiofile/xs_disk_wave_file.h"
#include "document/insert_wave_file.h"
#include "document/undo_info.h"
#include "platform/window_messages.h"
#include "support/document_fixture.h"
#include "support/failing_reads.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kDocumentFrames = 200000;
// Three blocks of a paste's copy: the source fails before, between and after frames were written.
constexpr int64_t kSourceFrames = 150000;
// A replace or mix from here on reaches past the end of the document, which grows.
constexpr int64_t kAt = 100000;

enum class TEdit { Paste, InsertFile, Merge };

struct TEditCase {
    const char* name;
    TEdit edit;
    TPasteMode mode;
    // Of the source's samples: 24 bits are converted to the document's 16, whole before an insert
    // (in small reads: a shorter source will do), block by block on the way over the frames.
    int bits = 16;
    int64_t frames = kSourceFrames;
};

const TEditCase kEdits[] = {
    {"insert paste", TEdit::Paste, pmInsert},
    {"replace paste", TEdit::Paste, pmReplace},
    {"mix paste", TEdit::Paste, pmMix},
    {"insert paste of 24 bits", TEdit::Paste, pmInsert, 24, 20000},
    {"replace paste of 24 bits", TEdit::Paste, pmReplace, 24},
    {"mix paste of 24 bits", TEdit::Paste, pmMix, 24},
    {"insert of a file", TEdit::InsertFile, pmInsert},
    {"inserted take", TEdit::Merge, pmInsert},
    {"take put over", TEdit::Merge, pmReplace},
    {"take mixed in", TEdit::Merge, pmMix},
};

using sw::test::TReadsFailing;

std::vector<uint8_t> Pcm24(int64_t frames) {
    std::vector<uint8_t> data(static_cast<size_t>(frames * 2 * 3));
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 7 + i / 3);
    }
    return data;
}

// What the user sees of a document and its file.
struct TDocumentState {
    std::vector<uint8_t> audio;
    int64_t length = 0;
    bool modified = false;
    bool canUndo = false;
    bool canRedo = false;
    int steps = 0;
    std::vector<uint8_t> file;
};

class FailingSourceReadsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
        dialogs.stopRecord = [](bool& normalize) {
            normalize = false;
            return true;
        };
        SetDocumentDialogHandler(dialogs);
    }
    void TearDown() override {
        document.reset();
        DocumentTest::TearDown();
    }

    // The document of a fresh file, with Redo offered: a delete undone.
    void OpenDocument(bool direct) {
        document.reset();
        gWaveOptions->PCMDirect = direct;
        name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(kDocumentFrames, 2));
        document = Open(name);
        ASSERT_EQ(direct, document->Info->DirectEdit);
        OfferRedo(*document);
    }

    TDocumentState State() {
        return {WorkBytes(*document),
                document->LengthInFrames(),
                document->Modified,
                document->UndoManager->CanUndo(),
                document->UndoManager->CanRedo(),
                document->UndoManager->Count(),
                ReadBytes(name)};
    }

    // A source file of c's samples and length at path.
    void WriteSource(const TEditCase& c, const std::string& path) {
        fs::copy_file(WriteWav("source.wav", Format(2, 44100, c.bits),
                               c.bits == 24 ? Pcm24(c.frames) : Pcm16(c.frames, 2)),
                      path, fs::copy_options::overwrite_existing);
    }

    // Runs the edit with the nth read of its source failing (none for 0); answers the reads of
    // the source counted.
    int Run(const TEditCase& c, int nth, TReadsFailing failing = TReadsFailing::Once) {
        errors.clear();
        infos.clear();
        int watch = 0;
        if (c.edit == TEdit::Merge) {
            gWaveOptions->RecordMode = c.mode;
            document->SetPlayPosition(static_cast<double>(kAt));
            document->SetRecording(true);
            std::vector<int16_t> samples(2 * 4410);
            const WAVEFORMATEX input = Format(2, 44100, 16);
            for (int64_t done = 0; done < c.frames; done += 4410) {
                for (size_t i = 0; i < samples.size(); ++i) {
                    samples[i] = static_cast<int16_t>((done + static_cast<int64_t>(i)) % 20000 - 10000);
                }
                TSPAudioBlock block{samples.data(), static_cast<int32_t>(samples.size()),
                                    static_cast<int32_t>(samples.size() * 2), &input, 0};
                document->RecordCallback(block);
            }
            watch = sw::test::FailNthReadOf(document->TakeFile.load()->FileName, nth, failing);
            document->SetRecording(false);
        } else {
            const std::string source = c.edit == TEdit::Paste ? gClipWaveFile : dir + "insert.wav";
            WriteSource(c, source);
            watch = sw::test::FailNthReadOf(source, nth, failing);
            if (c.edit == TEdit::Paste) {
                pasteChoice.Mode = c.mode;
                document->PasteRequest();
                ProcessPostedMessages();
            } else {
                InsertWaveFile(*document, kAt, source);
            }
        }
        const int reads = sw::test::ReadsCounted(watch);
        sw::test::StopFailingReads();
        return reads;
    }

    std::unique_ptr<TWaveFileObject> document;
    std::string name;
};

TEST_F(FailingSourceReadsTest, EachReadOfTheSourceFailingLeavesTheDocumentAsItWasAndIsToldOnce) {
    RUN_WITH_FAILING_READS();
    for (const bool direct : {false, true}) {
        for (const TEditCase& c : kEdits) {
            SCOPED_TRACE(std::string(c.name) + (direct ? " in place" : " in a work copy"));
            OpenDocument(direct);
            const int reads = Run(c, 0);
            ASSERT_TRUE(errors.empty() && infos.empty()) << (errors.empty() ? infos : errors).front();
            ASSERT_GE(reads, 2) << "the source was read";
            const std::vector<uint8_t> edited = WorkBytes(*document);
            int refused = 0;
            for (const TReadsFailing failing : {TReadsFailing::Once, TReadsFailing::FromThenOn}) {
                for (int nth = 1; nth <= reads; ++nth) {
                    SCOPED_TRACE("read " + std::to_string(nth) + " of " + std::to_string(reads) + " fails" +
                                 (failing == TReadsFailing::Once ? "" : ", and every read after it"));
                    OpenDocument(direct);
                    const TDocumentState before = State();
                    Run(c, nth, failing);
                    const TDocumentState after = State();
                    if (after.audio == edited && errors.empty() && infos.empty()) {
                        // A second read made up for the failed one: the edit is whole, and undone
                        // exactly.
                        EXPECT_EQ(failing, TReadsFailing::Once);
                        if (c.edit != TEdit::InsertFile) {
                            ASSERT_TRUE(document->UndoManager->Undo());
                            EXPECT_TRUE(WorkBytes(*document) == before.audio);
                        }
                        continue;
                    }
                    ++refused;
                    std::vector<std::string> told = errors;
                    told.insert(told.end(), infos.begin(), infos.end());
                    EXPECT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
                    EXPECT_EQ(before.length, after.length);
                    EXPECT_TRUE(before.audio == after.audio);
                    EXPECT_EQ(before.modified, after.modified);
                    EXPECT_EQ(before.canUndo, after.canUndo);
                    EXPECT_EQ(before.canRedo, after.canRedo);
                    EXPECT_EQ(before.steps, after.steps);
                    EXPECT_TRUE(before.file == after.file);
                    // Nothing of a failed edit is saved.
                    ASSERT_TRUE(document->Save());
                    EXPECT_TRUE(ReadBytes(name) == before.file);
                }
            }
            EXPECT_GT(refused, 0);
        }
    }
}

// Where the frames a replace or mix wrote over cannot be put back either (the copy of them fails
// to read once), the paste leaves its undo record whole for its caller to keep: the user is told
// so, and the record's Undo gives the document back.
TEST_F(FailingSourceReadsTest, APasteThatCannotBeTakenBackLeavesAnUndoStepThatDoes) {
    RUN_WITH_FAILING_READS();
    for (const bool direct : {false, true}) {
        for (const TPasteMode mode : {pmReplace, pmMix}) {
            SCOPED_TRACE(std::string(mode == pmReplace ? "replace" : "mix") + (direct ? " in place" : ""));
            OpenDocument(direct);
            const TDocumentState before = State();
            const uint64_t audio = document->AudioChanges;
            errors.clear();
            auto step = document->BeginUndoStep("Paste", ukPaste);
            ASSERT_NE(step, nullptr);
            WriteSource({"", TEdit::Paste, mode}, gClipWaveFile);
            // The clipboard's second block and the first read of the copy fail.
            sw::test::FailNthReadOf(gClipWaveFile, 4);
            sw::test::FailNthReadOf(step->DataFiles[TUndoRedo::UndoData0], 1);
            EXPECT_FALSE(document->PasteFile(gClipWaveFile, {kAt, mode, false, step.get()}));
            sw::test::StopFailingReads();
            EXPECT_NE(document->AudioChanges, audio) << "the caller keeps the step";
            EXPECT_EQ(kAt + kSourceFrames, document->LengthInFrames());
            EXPECT_TRUE(document->Modified);
            ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
            EXPECT_NE(errors[0].find("Undo Paste puts it back"), std::string::npos) << errors[0];
            document->PushUndoStep(std::move(step));
            ASSERT_TRUE(document->UndoManager->Undo());
            const TDocumentState undone = State();
            EXPECT_EQ(before.length, undone.length);
            EXPECT_TRUE(before.audio == undone.audio);
            EXPECT_TRUE(before.file == undone.file);
        }
    }
}

} // namespace
