// Recording into a document: through the engine and its test driver, whose input carries a
// counter so that a lost, repeated or reordered block shows, and block by block through the
// recorder's callback where a test needs exact takes.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "audiofile/xs_disk_wave_file.h"
#include "document/sample_processor.h"
#include "engine/engine_settings.h"
#include "engine/program_client.h"
#include "engine/record_sources.h"
#include "engine/sound_engine.h"
#include "platform/window_messages.h"
#include "support/allocation_counter.h"
#include "support/document_fixture.h"
#include "support/sparse_wave.h"
#include "support/test_sound_driver.h"

namespace {

namespace fs = std::filesystem;

// Reads one sample of interleaved 16-bit stereo: frame 3, right channel, starts at byte (3 * 2 +
// 1) * 2 = 14. Nothing is checked, so the frame must lie inside the bytes.
int16_t Sample(const std::vector<uint8_t>& bytes, int64_t frame, int channel) {
    int16_t value = 0;
    std::memcpy(&value, &bytes[static_cast<size_t>((frame * 2 + channel) * 2)], 2);
    return value;
}

// The places where the left channel does not go on by one (modulo 2^16), and whether the right
// channel always holds its complement.
struct CounterCheck {
    // The starting values are also the result for an empty take, with no jumps and the complement
    // holding. A test therefore has to look at frames as well.
    int64_t frames = 0;
    int jumps = 0;
    bool complement = true;
};

// Bytes at the end that make no whole frame are not counted.
CounterCheck CheckCounter(const std::vector<uint8_t>& bytes) {
    CounterCheck check;
    check.frames = static_cast<int64_t>(bytes.size() / 4);
    for (int64_t f = 0; f < check.frames; ++f) {
        const int16_t left = Sample(bytes, f, 0);
        check.complement = check.complement && Sample(bytes, f, 1) == static_cast<int16_t>(~left);
        // The difference is taken modulo 2^16, so the step from 32767 to -32768, which is -65535
        // as an int, becomes 1 and is no jump. A gap of exactly 65536 frames would not show
        // either.
        if (f > 0 && static_cast<uint16_t>(left - Sample(bytes, f - 1, 0)) != 1)
            ++check.jumps;
    }
    return check;
}

// Looks at the folder itself, not at folders inside it. The folder must exist, or the iterator
// throws, so tests that point gAudioTempDir elsewhere put it back first.
int TakeFilesIn(const std::string& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().starts_with("RecordTake") ? 1 : 0;
    return count;
}

// Tests take one of two ways: ConnectEngine for real input blocks from the test driver, or Feed
// for takes of an exact length without an engine. Both answer the recording dialogs from the
// fields below and count how often they are asked.
class RecordTest : public DocumentTest {
protected:
    void SetUp() override {
        // The paths are set up before the settings file is removed, since its name depends on
        // them. Without this an earlier test's engine settings could reach the next one.
        ForgetFolders();
        InitAppPaths();
        SetEngineConfigName();
        fs::remove(EngineSettingsFileName());
        DocumentTest::SetUp();
        ClearRecordSourceHandlers();
        RecordSourceList.clear();
        // Setting an empty handler gives back the one in place. Two of its answers are replaced
        // and it is set again, so the other dialogs keep the answers they had.
        DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
        dialogs.waveRecording = [this] {
            ++recordDialogs;
            RebuildRecordSources();
            return startChoice;
        };
        dialogs.stopRecord = [this](bool& normalize) {
            // A false return refuses the take; normalize is passed back through the reference.
            ++stopDialogs;
            normalize = normalizeChoice;
            return keepChoice;
        };
        SetDocumentDialogHandler(dialogs);
    }
    void TearDown() override {
        // Taken down from the top: the document first, then the connection to the engine, and last
        // the driver the engine runs on. Tests that only use Feed have no installer and skip the
        // engine part.
        document.reset();
        if (installer) {
            DSEDisconnect(&gProgramEngineClient);
            installer.reset();
        }
        gProgramEngineClient = {};
        ClearRecordSourceHandlers();
        RecordSourceList.clear();
        DocumentTest::TearDown();
    }

    // The engine over the test driver, its input carrying the counter.
    void ConnectEngine() {
        // The driver has to be installed before the engine connects, so that the engine finds it.
        installer = std::make_unique<TTestSoundDriverInstaller>();
        DSEConnect(&gProgramEngineClient, [](const TSoundEngineRequest&) {});
        AddRecordSourceHandler(&AddAudioInRecordSources, nullptr);
        // count is in values, so each turn fills one stereo frame. The counter runs on with every
        // input block, recorded or not, so whatever the recorder leaves out becomes a jump in the
        // take.
        Input().OnInput = [this](int16_t* values, int32_t count) {
            for (int32_t i = 0; i < count; i += 2) {
                values[i] = static_cast<int16_t>(counter);
                values[i + 1] = static_cast<int16_t>(~counter);
                ++counter;
            }
        };
    }
    // Valid only after ConnectEngine, since it goes through the current test driver.
    TTestSoundDevice& Input() { return CurrentTestSoundDriver()->Inputs->Device(0); }
    // Lets count more input blocks pass.
    void Pass(int64_t count) { ASSERT_TRUE(Input().WaitForBlocks(Input().Blocks() + count)); }

    void NewDocument() {
        document = std::make_unique<TWaveFileObject>();
        WAVEFORMATEX format = Format(2, 44100, 16);
        ASSERT_TRUE(document->NewFile(&format));
    }

    // Hands the document's recorder callback blocks of frames 16-bit stereo frames, as the
    // engine would, each value from value(frame, channel).
    void Feed(int64_t frames, int64_t perBlock, const std::function<int16_t(int64_t, int)>& value) {
        // Static because the block carries a pointer to it.
        static const WAVEFORMATEX input = Format(2, 44100, 16);
        std::vector<int16_t>& samples = feedBuffer;
        // A member buffer that keeps its memory: a second call with the same block size allocates
        // nothing, which the allocation test relies on.
        samples.resize(static_cast<size_t>(perBlock * 2));
        // Whole blocks are handed over, so frames should be a multiple of perBlock; 250 frames in
        // blocks of 100 would feed 300.
        for (int64_t done = 0; done < frames; done += perBlock) {
            for (int64_t f = 0; f < perBlock; ++f)
                for (int c = 0; c < 2; ++c)
                    samples[static_cast<size_t>(f * 2 + c)] = value(done + f, c);
            TSPAudioBlock block{samples.data(), static_cast<int32_t>(perBlock * 2),
                                static_cast<int32_t>(perBlock * 4), &input, 0};
            document->RecordCallback(block);
        }
    }

    std::vector<int16_t> feedBuffer;
    std::unique_ptr<TTestSoundDriverInstaller> installer;
    std::unique_ptr<TWaveFileObject> document;
    // Wraps from 65535 to 0, which CheckCounter accepts as a step of one.
    std::atomic<uint16_t> counter{0};
    int recordDialogs = 0;
    int stopDialogs = 0;
    // What the dialogs answer: whether to start, whether to keep the take, and whether to
    // normalize it. They have to be set before the SetRecording call that asks.
    bool startChoice = true;
    bool keepChoice = true;
    bool normalizeChoice = false;
};

TEST_F(RecordTest, ANewDocumentBecomesTheRecordedCounterWithoutAsking) {
    ConnectEngine();
    NewDocument();
    const std::string name = document->Filename;
    document->SetRecording(true);
    ASSERT_TRUE(document->Recording);
    EXPECT_EQ(recordDialogs, 1);
    Pass(2000);
    EXPECT_GT(document->RecordedBytes(), 0);
    document->SetRecording(false);
    EXPECT_FALSE(document->Recording);
    EXPECT_FALSE(document->RecordRunning);
    // An empty new document has nothing to merge with, so the stop dialog is not shown. The
    // document stays a new file under its own name, but is modified.
    EXPECT_EQ(stopDialogs, 0);
    EXPECT_TRUE(document->IsNewFile);
    EXPECT_TRUE(document->Modified);
    EXPECT_EQ(document->Filename, name);
    const CounterCheck check = CheckCounter(WorkBytes(*document));
    // Takes a block as at least 44 frames and leaves ten of the 2000 out for the start and the
    // stop.
    EXPECT_GE(check.frames, 1990 * 44);
    EXPECT_EQ(check.jumps, 0);
    EXPECT_TRUE(check.complement);
    EXPECT_EQ(TakeFilesIn(gAudioTempDir), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecordTest, APauseLeavesOutWhatArrivedMeanwhileAsExactlyOneJump) {
    ConnectEngine();
    NewDocument();
    document->SetRecording(true);
    Pass(300);
    document->SetPaused(true);
    Pass(500);
    document->SetPaused(false);
    Pass(300);
    document->SetRecording(false);
    const CounterCheck check = CheckCounter(WorkBytes(*document));
    // More than one jump would mean that blocks were lost around the pause, none that the pause
    // left nothing out.
    EXPECT_EQ(check.jumps, 1);
    EXPECT_TRUE(check.complement);
    // 300 blocks before and 300 after the pause, less ten; the 500 in between do not count.
    EXPECT_GE(check.frames, 590 * 44);
}

TEST_F(RecordTest, ACancelledRecordDialogRecordsNothing) {
    ConnectEngine();
    NewDocument();
    // The dialog still opens, but its answer ends the attempt before the recorder is registered.
    startChoice = false;
    document->SetRecording(true);
    EXPECT_FALSE(document->Recording);
    EXPECT_FALSE(document->RecordRunning);
    EXPECT_FALSE(document->Recorder->Registered);
}

// The disk fills one second into the take: one message, and the document holds every whole
// frame written until then.
TEST_F(RecordTest, AFullDiskStopsTheRecordingWithWhatWasRecorded) {
    ConnectEngine();
    NewDocument();
    // 176400 bytes are one second of 4-byte frames. The 3 bytes more are no whole frame, so the
    // document must come to 44100 frames and not a broken one. The limit covers only the recording
    // and is gone when the take is put into the document.
    WithFileSizeLimit(kRiffHeaderSize + 176400 + 3, [&] {
        document->SetRecording(true);
        Pass(1300);
    });
    // The recording side only posts its failure; the document goes on recording until the window
    // thread runs the message.
    EXPECT_TRUE(document->Recording);
    ProcessPostedMessages();
    EXPECT_FALSE(document->Recording);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("disk full"), std::string::npos);
    EXPECT_EQ(document->LengthInFrames(), 44100);
    const CounterCheck check = CheckCounter(WorkBytes(*document));
    EXPECT_EQ(check.jumps, 0);
    EXPECT_TRUE(check.complement);
    EXPECT_EQ(TakeFilesIn(gAudioTempDir), 0);
}

TEST_F(RecordTest, ATakeThatCannotBeCreatedIsToldOnceOnTheWindowThread) {
    ConnectEngine();
    NewDocument();
    const std::string folder = gAudioTempDir;
    // A path through a plain file cannot hold a take. The folder is changed after the document
    // exists, so that only the take is affected, and is put back before the message is handled.
    std::ofstream(dir + "blocked") << "not a folder";
    gAudioTempDir = dir + "blocked/";
    document->SetRecording(true);
    Pass(50);
    gAudioTempDir = folder;
    // The failure is known by now, but may not be told outside the window thread.
    EXPECT_TRUE(errors.empty());
    ProcessPostedMessages();
    EXPECT_FALSE(document->Recording);
    EXPECT_FALSE(document->Recorder->Registered);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("could not be created"), std::string::npos);
    EXPECT_EQ(document->TakeFile.load(), nullptr);
    EXPECT_EQ(document->LengthInFrames(), 0);
}

// A take that cannot be opened (here its work copy cannot be made) leaves the new document with
// its empty file, and the take kept in the audio work folder, told.
TEST_F(RecordTest, ATakeThatCannotBeOpenedLeavesTheNewDocumentAndTheTake) {
    NewDocument();
    const std::string name = document->Filename;
    document->SetRecording(true);
    // The take is written while the folder still works; the folder is blocked only for the stop,
    // where the document opens the take.
    Feed(1000, 100, [](int64_t f, int) { return static_cast<int16_t>(f); });
    const std::string folder = gAudioTempDir;
    std::ofstream(dir + "blocked") << "not a folder";
    gAudioTempDir = dir + "blocked/";
    document->SetRecording(false);
    gAudioTempDir = folder;
    EXPECT_EQ(document->Filename, name);
    EXPECT_TRUE(fs::exists(name));
    EXPECT_TRUE(document->Work.IsOpen());
    EXPECT_EQ(document->LengthInFrames(), 0);
    EXPECT_TRUE(document->IsNewFile);
    // The take has left the temporary folder and stands in the work folder, under the name that
    // the message gives.
    EXPECT_EQ(TakeFilesIn(gAudioTempDir), 0);
    ASSERT_EQ(TakeFilesIn(gAudioWorkDir), 1);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("it is kept as " + gAudioWorkDir + "RecordTake1.wav."), std::string::npos)
        << errors.back();
    // The header and 1000 frames of 4 bytes: nothing of the take is lost.
    EXPECT_EQ(fs::file_size(gAudioWorkDir + "RecordTake1.wav"), kRiffHeaderSize + 1000 * 4u);
}

TEST_F(RecordTest, AfterTheFirstBlockTheInputThreadAllocatesNothing) {
    NewDocument();
    document->SetRecording(true);
    // The first block may allocate, so counting starts after it. The second Feed uses the same
    // block size, because a larger one would make feedBuffer grow and be counted.
    Feed(100, 100, [](int64_t f, int) { return static_cast<int16_t>(f); });
    StartCountingAllocations();
    Feed(100 * 100, 100, [](int64_t f, int) { return static_cast<int16_t>(f); });
    EXPECT_EQ(StopCountingAllocations(), 0);
    // One block and then a hundred, each of 100 frames of 4 bytes: 40400.
    EXPECT_EQ(document->RecordedBytes(), 101 * 100 * 4);
}

// A loaded document at play position 1000.4, the edit position being the play position.
class MergeTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        // The base class must have set up first, since opening needs its folders and handlers.
        document = Open(WriteWav("loaded.wav", Format(2, 44100, 16), Pcm16(3000, 2)));
        before = WorkBytes(*document);
        document->SetPlayPosition(1000.4);
    }
    // Records a take of 500 frames of value (the left channel, the right its negative).
    void Record(int16_t value) {
        // Stopping runs the whole merge: the stop dialog, normalizing if chosen, and the edit in
        // the mode of gWaveOptions->RecordMode.
        document->SetRecording(true);
        Feed(500, 100, [value](int64_t, int c) { return static_cast<int16_t>(c == 0 ? value : -value); });
        document->SetRecording(false);
    }

    std::vector<uint8_t> before;
};

struct MergeCase {
    uint8_t mode;
    // Length of the document after the merge. Insert adds the 500 frames to the 3000; replace and
    // mix end at frame 1500, inside the sound, and add none.
    int64_t length;
    int64_t takeAt;
};

TEST_F(MergeTest, InsertReplaceAndMixPutTheTakeAtTheEditPositionAndUndoExactly) {
    const MergeCase cases[] = {{pmInsert, 3500, 1000}, {pmReplace, 3000, 1000}, {pmMix, 3000, 1000}};
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The mode must be set before the recording stops, when the take is merged.
        gWaveOptions->RecordMode = c.mode;
        Record(30000);
        EXPECT_EQ(stopDialogs, 1);
        stopDialogs = 0;
        const std::vector<uint8_t> merged = WorkBytes(*document);
        ASSERT_EQ(document->LengthInFrames(), c.length);
        for (int64_t f = 0; f < 500; ++f) {
            const int64_t at = c.takeAt + f;
            for (int ch = 0; ch < 2; ++ch) {
                const int take = ch == 0 ? 30000 : -30000;
                const int expected =
                    c.mode == pmMix ? std::clamp(Sample(before, at, ch) + take, -32768, 32767) : take;
                ASSERT_EQ(Sample(merged, at, ch), expected) << "frame " << at;
            }
        }
        if (c.mode == pmInsert) {
            // The old frame 1000 moved back by the 500 inserted frames.
            EXPECT_EQ(Sample(merged, 1500, 0), Sample(before, 1000, 0));
        }
        EXPECT_EQ(Sample(merged, 999, 1), Sample(before, 999, 1));
        EXPECT_EQ(TakeFilesIn(gAudioTempDir), 0);

        // Undo, redo and undo again must each give the exact bytes. The last one also brings back
        // the loaded sound that the next mode starts from.
        ASSERT_TRUE(document->UndoManager->Undo());
        EXPECT_EQ(WorkBytes(*document), before);
        ASSERT_TRUE(document->UndoManager->Redo());
        EXPECT_EQ(WorkBytes(*document), merged);
        ASSERT_TRUE(document->UndoManager->Undo());
    }
}

TEST_F(MergeTest, NormalizeGivesTheTakeFullScalePeaks) {
    gWaveOptions->RecordMode = pmReplace;
    normalizeChoice = true;
    Record(8192);
    const std::vector<uint8_t> merged = WorkBytes(*document);
    // One factor of about 4 takes 8192 to 32767. The right channel uses the same factor, so it
    // ends at -32767 and not at -32768. The two checks are the take's first and last frame.
    EXPECT_EQ(Sample(merged, 1000, 0), 32767);
    EXPECT_EQ(Sample(merged, 1499, 1), -32767);
}

TEST_F(MergeTest, CancelKeepsTheDocumentAndDeletesTheTake) {
    keepChoice = false;
    Record(1000);
    EXPECT_EQ(stopDialogs, 1);
    EXPECT_EQ(WorkBytes(*document), before);
    // A refused take leaves no undo step, as if nothing had been recorded.
    EXPECT_FALSE(document->UndoManager->CanUndo());
    EXPECT_EQ(TakeFilesIn(gAudioTempDir), 0);
}

// A take that a file edited in place cannot hold within a WAV file's 4 GB is refused with one
// message, the file as it was, and the take, the recording's only copy, is kept where the message
// says: a WAV file that reads back whole. The file is of that size, its audio holes.
TEST_F(RecordTest, ATakeThatWouldPassTheWaveLimitOfAFileEditedInPlaceIsKeptAndTheFileStays) {
    if (!KeepsHoles(dir))
        GTEST_SKIP() << "the test folder keeps no holes";
    // The audio is 68 bytes short of 2^32, and the header and the LIST chunk take part of that, so
    // 2000 more bytes cannot fit. Without holes the file would really fill 4 GB of disk, hence the
    // skip above.
    const std::string name =
        WriteSparseWave(dir + "full.wav", Format(2, 44100, 16), 4294967228, {ListChunk()});
    // Needed only while the file is opened; the document then remembers the choice in DirectEdit,
    // and the option is put back.
    gWaveOptions->PCMDirect = true;
    document = std::make_unique<TWaveFileObject>();
    // Peaks are not drawn: a scan of 4 GB of holes takes seconds and shows nothing here.
    document->GraphicEnabled = false;
    ASSERT_TRUE(document->OpenFile(name));
    gWaveOptions->PCMDirect = false;
    ASSERT_TRUE(document->Info->DirectEdit);
    // Taken after opening, so any later change comes from the recording.
    const TFileState before = FileState(name);
    gWaveOptions->RecordMode = pmInsert;
    document->SetRecording(true);
    Feed(500, 100, [](int64_t f, int c) { return static_cast<int16_t>(c == 0 ? f : -f); });
    document->SetRecording(false);
    EXPECT_EQ(stopDialogs, 1);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("a WAV file holds at most 4 GB"), std::string::npos) << errors[0];
    const std::string kept = gAudioWorkDir + "RecordTake1.wav";
    EXPECT_NE(errors[0].find("The recording could not be put into the document: it is kept as " + kept),
              std::string::npos)
        << errors[0];
    // The refusal must come before anything is written: the file's state is unchanged, and there
    // is neither an undo step nor a modified mark.
    EXPECT_EQ(FileState(name), before);
    EXPECT_FALSE(document->UndoManager->CanUndo());
    EXPECT_FALSE(document->Modified);
    TAudioFileInfo take;
    take.Open(kept);
    ASSERT_TRUE(take.Opened);
    EXPECT_EQ(take.DataSize, 500 * 4);
    const std::vector<uint8_t> bytes = ReadBytes(kept);
    // A header of 44 bytes and 500 frames of 4 bytes. The samples are read after cutting that
    // header off, and the last frame shows that the take is complete.
    ASSERT_EQ(bytes.size(), 44u + 500 * 4);
    EXPECT_EQ(Sample({bytes.begin() + 44, bytes.end()}, 499, 0), 499);
    EXPECT_EQ(Sample({bytes.begin() + 44, bytes.end()}, 499, 1), -499);
}

} // namespace
