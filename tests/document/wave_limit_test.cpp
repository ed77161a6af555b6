// A WAV file holds at most 4 GB: every command that writes or grows one refuses, before it changes
// anything, what would pass that, and tells it once; a work copy, the program's own, may pass it.
// The files are of those sizes, but their audio is holes (sparse files): a test writes kilobytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "audiofile/riff_limit.h"
#include "audiofile/sndfile_export_encoder.h"
#include "audiofile/sndfile_lib.h"
#include "audiofile/wave_export_encoder.h"
#include "base/file_messages.h"
#include "document/document_export.h"
#include "document/edit_commands.h"
#include "document/effect_in_place_result.h"
#include "document/effect_result_writer.h"
#include "support/document_fixture.h"
#include "support/sparse_wave.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLimitText[] = "a WAV file holds at most 4 GB (4,294,967,303 bytes)";
// The file of the fault as it was found: 4,290,000,000 bytes, its LIST chunk after the data.
constexpr int64_t kFoundData = 4290000000 - 44 - 28;
// A file that takes one frame of 16-bit stereo audio more than it holds past the limit by a byte:
// 44 + 4,294,967,228 + 28 = 4,294,967,300 bytes.
constexpr int64_t kFullData = 4294967228;

class WaveLimitTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        if (!KeepsHoles(dir)) {
            GTEST_SKIP() << "the test folder keeps no holes";
        }
    }
    void TearDown() override {
        gWaveOptions->PCMDirect = false;
        DocumentTest::TearDown();
    }

    // A 16-bit stereo WAV of dataBytes of audio with a LIST chunk after them.
    std::string Wave(const std::string& name, int64_t dataBytes) {
        return WriteSparseWave(dir + name, Format(2, 44100, 16), dataBytes, {ListChunk()});
    }
    // Peaks are not drawn: a scan of 4 GB of holes takes seconds and shows nothing here.
    static std::unique_ptr<TWaveFileObject> OpenUndrawn(const std::string& name) {
        auto document = std::make_unique<TWaveFileObject>();
        document->GraphicEnabled = false;
        EXPECT_TRUE(document->OpenFile(name));
        return document;
    }
    std::unique_ptr<TWaveFileObject> OpenInPlace(const std::string& name) {
        gWaveOptions->PCMDirect = true;
        auto document = OpenUndrawn(name);
        gWaveOptions->PCMDirect = false;
        EXPECT_TRUE(document->Info->DirectEdit);
        return document;
    }
    // A document of frames frames of 16-bit stereo (or of format) in its work copy, as edits that
    // grew it leave it: its audio is holes.
    std::unique_ptr<TWaveFileObject> WorkCopyOf(int64_t frames,
                                                const WAVEFORMATEX& format = Format(2, 44100, 16)) {
        std::vector<uint8_t> audio(size_t(4 * format.nBlockAlign), 0);
        auto document = OpenUndrawn(WriteWav("small.wav", format, audio));
        document->CloseWorkStream();
        fs::resize_file(document->Work.FileName(), uint64_t(frames) * format.nBlockAlign);
        document->OpenWorkStream(true);
        document->SetModified(true);
        EXPECT_EQ(document->LengthInFrames(), frames);
        return document;
    }
    // The one message the user was told, empty unless exactly one was.
    std::string OnlyMessage() {
        std::vector<std::string> all = errors;
        all.insert(all.end(), infos.begin(), infos.end());
        errors.clear();
        infos.clear();
        EXPECT_EQ(all.size(), 1u) << ::testing::PrintToString(all);
        return all.size() == 1 ? all.front() : std::string();
    }
    static bool Says(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // One message told that the file edited in place holds no more, naming it; the file is as it
    // was before, the document of length frames and not modified.
    void ExpectRefusedInPlace(TWaveFileObject& document, const TFileState& before, int64_t length) {
        const std::string told = OnlyMessage();
        EXPECT_TRUE(Says(told, kLimitText)) << told;
        EXPECT_TRUE(Says(told, "\"" + document.Filename + "\"")) << told;
        EXPECT_EQ(FileState(document.Filename), before);
        EXPECT_EQ(document.LengthInFrames(), length);
        EXPECT_FALSE(document.Modified);
    }
    // The names in the test folder and the audio temporary folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const std::string& folder : {dir, gAudioTempDir}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The fault as it was met: a paste past the end of a file of 4,290,000,000 bytes edited in place,
// in every mode, and an insert at its start. Each is refused with one message before anything is
// written; the file stays byte for byte, the document unmodified and without a step, and a step
// undone before can still be redone.
TEST_F(WaveLimitTest, APasteThatWouldTakeAFileEditedInPlacePast4GBIsRefusedAndChangesNothing) {
    const std::string name = Wave("found.wav", kFoundData);
    WriteSparseWave(gClipWaveFile, Format(2, 44100, 16), 2000000 * 4);
    auto document = OpenInPlace(name);
    const int64_t length = document->LengthInFrames();
    ASSERT_EQ(length, kFoundData / 4);
    document->SetLoop(0, 2);
    TEditCommands(*document).InvertCommand();
    ASSERT_TRUE(document->UndoManager->Undo());
    document->SetModified(false);
    const TFileState before = FileState(name);
    const struct {
        TPasteMode mode;
        int64_t frame;
    } pastes[] = {{pmReplace, length - 1}, {pmMix, length - 1}, {pmInsert, 0}};
    for (const auto& paste : pastes) {
        SCOPED_TRACE(static_cast<int>(paste.mode));
        pasteChoice.Mode = paste.mode;
        EXPECT_FALSE(document->PasteClipboard(paste.frame));
        ExpectRefusedInPlace(*document, before, length);
        EXPECT_FALSE(document->UndoManager->CanUndo());
        ASSERT_TRUE(document->UndoManager->CanRedo());
    }
    EXPECT_TRUE(document->UndoManager->Redo());
}

// An insert into a file that has room for less than a frame is refused; with room for one, the file
// takes it, and its sizes state every byte of it, its LIST chunk whole after the data.
TEST_F(WaveLimitTest, AnInsertIsRefusedOneByteBeforeTheLimitAndMadeUpToIt) {
    WriteSparseWave(gClipWaveFile, Format(2, 44100, 16), 4);
    for (const int64_t data : {kFullData, kFullData - 4}) {
        SCOPED_TRACE(data);
        const std::string name = Wave("full.wav", data);
        auto document = OpenInPlace(name);
        const TFileState before = FileState(name);
        pasteChoice.Mode = pmInsert;
        const bool pasted = document->PasteClipboard(0);
        if (data == kFullData) {
            EXPECT_FALSE(pasted);
            EXPECT_TRUE(Says(OnlyMessage(), kLimitText));
            EXPECT_EQ(FileState(name), before);
            continue;
        }
        ASSERT_TRUE(pasted) << ::testing::PrintToString(errors);
        document.reset();
        EXPECT_EQ(int64_t(fs::file_size(name)), 44 + kFullData + 28);
        TAudioFileInfo info;
        info.Open(name);
        ASSERT_TRUE(info.Opened);
        EXPECT_EQ(info.DataSize, kFullData);
        EXPECT_EQ(info.WaveFileBytesWith(info.DataSize), int64_t(fs::file_size(name)));
        const TFileState after = FileState(name);
        ASSERT_FALSE(after.Stretches.empty());
        const std::vector<uint8_t>& tail = after.Stretches.back().second;
        ASSERT_GE(tail.size(), 28u);
        EXPECT_EQ(std::vector<uint8_t>(tail.end() - 28, tail.end() - 20),
                  (std::vector<uint8_t>{'L', 'I', 'S', 'T', 20, 0, 0, 0}));
        uint8_t riff[4];
        std::ifstream file(name, std::ios::binary);
        file.seekg(4).read(reinterpret_cast<char*>(riff), 4);
        EXPECT_EQ(GetLE32(riff), uint32_t(fs::file_size(name) - 8));
    }
}

// Every other command that grows a file edited in place refuses at the limit, with one message,
// before it changes anything: the file, the document, its undo steps.
TEST_F(WaveLimitTest, EveryCommandThatGrowsAFileEditedInPlaceRefusesToPassTheLimit) {
    const struct {
        const char* name;
        std::function<void(TWaveFileObject&)> run;
    } commands[] = {
        {"Insert Silence before", [](TWaveFileObject& d) { TEditCommands(d).InsertSilenceBeforeCommand(); }},
        {"Insert Silence after", [](TWaveFileObject& d) { TEditCommands(d).InsertSilenceAfterCommand(); }},
        {"Set Sample Loop", [](TWaveFileObject& d) { TEditCommands(d).SaveSampleLoopCommand(); }},
        {"Repeat", [](TWaveFileObject& d) { TEditCommands(d).RepeatRange(0, 2, 2, nullptr); }},
        {"Speed", [](TWaveFileObject& d) { TEditCommands(d).SpeedChange(0, 1000, 2.0, true); }},
        {"Convert to 32-bit float",
         [](TWaveFileObject& d) {
             DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
             dialogs.convertFormat = [](WAVEFORMATEX& format) {
                 MakeFloatWaveFormat(2, 44100, format);
                 return true;
             };
             SetDocumentDialogHandler(dialogs);
             TEditCommands(d).ConvertFormatCommand();
         }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        // The conversion doubles the audio: a frame more than half of it passes the limit.
        const bool converts = std::string(command.name).starts_with("Convert");
        const std::string name = Wave("grown.wav", converts ? kFullData / 2 + 2 : kFullData);
        auto document = OpenInPlace(name);
        document->SetLoop(0, 2);
        TEditCommands(*document).InvertCommand();
        document->SetModified(false);
        const TFileState before = FileState(name);
        const int64_t length = document->LengthInFrames();
        RunCommand([&] { command.run(*document); });
        ExpectRefusedInPlace(*document, before, length);
        EXPECT_EQ(document->UndoManager->Count(), 1);
        EXPECT_FALSE(document->Info->HasSamplerInfo);
    }
}

// A document whose work copy passed 4 GB is not saved: Save and Save As tell it once, name the
// formats of the export list that hold it, and write nothing; the file and any file of the chosen
// name stay as they were, and the document keeps its changes.
TEST_F(WaveLimitTest, ADocumentPast4GBIsNotSavedAndNoFileChanges) {
    auto document = WorkCopyOf(1074500000);
    const std::string own = document->Filename;
    const std::string other = WriteWav("other.wav", Format(2, 44100, 16), Pcm16(100, 2));
    const TFileState ownBefore = FileState(own);
    const TFileState otherBefore = FileState(other);
    const std::vector<std::string> files = Files();
    EXPECT_FALSE(document->Save());
    const std::string told = OnlyMessage();
    EXPECT_TRUE(Says(told, "\"" + own +
                               "\" was not saved: as a WAV file the document would be "
                               "4,298,000,044 bytes long, and " +
                               kLimitText))
        << told;
    EXPECT_TRUE(Says(told, "File > Export offers")) << told;
    saveAsChoice = other;
    EXPECT_FALSE(document->SaveAs());
    EXPECT_TRUE(Says(OnlyMessage(), kLimitText));
    EXPECT_EQ(FileState(own), ownBefore);
    EXPECT_EQ(FileState(other), otherBefore);
    EXPECT_EQ(Files(), files);
    EXPECT_TRUE(document->Modified);
    EXPECT_EQ(document->Filename, own);
}

// The length a save writes counts the file's sample format and the chunks after the data: a work
// copy that fits alone does not with its loop.
TEST_F(WaveLimitTest, WhatASaveWritesIsMeasuredInTheFilesFormatWithItsChunks) {
    auto document = WorkCopyOf(MaxWaveDataBytes(44) / 4);
    EXPECT_EQ(document->SavedFileBytes(), 44 + MaxWaveDataBytes(44) / 4 * 4);
    document->Info->SetSampleLoop(0, 100);
    EXPECT_EQ(document->SavedFileBytes(), 44 + MaxWaveDataBytes(44) / 4 * 4 + 68);
    EXPECT_FALSE(document->Save());
    EXPECT_TRUE(Says(OnlyMessage(), kLimitText));

    // A float work copy of a 16-bit file is saved in 16 bits: half its size.
    auto floats = WorkCopyOf(MaxWaveDataBytes(44) / 4, Format(2, 44100, 32, WAVE_FORMAT_IEEE_FLOAT));
    floats->Info->FileFormat = Format(2, 44100, 16);
    EXPECT_EQ(floats->SavedFileBytes(), 44 + MaxWaveDataBytes(44) / 4 * 4);
}

// An export as WAV of a document past 4 GB is refused before anything is rendered, in PCM, through
// the codec layer and through libsndfile; the target stays, and no file is left.
TEST_F(WaveLimitTest, AnExportAsWaveOfADocumentPast4GBIsRefusedBeforeItRenders) {
    const bool sndFileLoaded = LibSndFileLoaded();
    ASSERT_TRUE(LoadLibSndFile());
    auto document = WorkCopyOf(1074500000);
    const std::string target = WriteWav("target.wav", Format(2, 44100, 16), Pcm16(100, 2));
    const TFileState before = FileState(target);
    const std::vector<std::string> files = Files();
    const struct {
        const char* name;
        std::function<std::unique_ptr<TExportEncoder>()> make;
    } encoders[] = {
        {"PCM", [] { return std::make_unique<TPcmExportEncoder>(Format(2, 44100, 16)); }},
        {"libsndfile WAV",
         [] {
             return std::make_unique<TSndFileExportEncoder>(TSndInfoRecord{0, 44100, 2, 0x10002, 0, 0});
         }},
    };
    for (const auto& e : encoders) {
        SCOPED_TRACE(e.name);
        const auto encoder = e.make();
        EXPECT_FALSE(ExportDocument(*document, *encoder, target, false));
        const std::string told = OnlyMessage();
        EXPECT_TRUE(Says(told, "Error exporting \"" + target + "\": as a WAV file the document would be "))
            << told;
        EXPECT_TRUE(Says(told, kLimitText)) << told;
        EXPECT_TRUE(Says(told, "Of the formats the export list offers, AU")) << told;
        EXPECT_EQ(FileState(target), before);
        EXPECT_EQ(Files(), files);
    }
    if (!sndFileLoaded) {
        FreeLibSndFile();
    }
}

// A selection past 4 GB cannot be copied into a WAV file: the clipboard, a file of the user's and
// a new document are refused with one message each, before anything is written.
TEST_F(WaveLimitTest, ASelectionPast4GBIsNotCopiedAndNoFileChanges) {
    auto document = WorkCopyOf(1074500000);
    const std::string clip = WriteWav("clip.wav", Format(2, 44100, 16), Pcm16(100, 2));
    fs::copy_file(clip, gClipWaveFile);
    const TFileState clipBefore = FileState(gClipWaveFile);
    const std::string copy = WriteWav("copy.wav", Format(2, 44100, 16), Pcm16(100, 2));
    const TFileState copyBefore = FileState(copy);
    document->SetLoop(0, document->LengthInFrames());
    saveAsChoice = copy;
    const struct {
        const char* name;
        std::function<void()> run;
    } copies[] = {
        {"Copy", [&] { EXPECT_FALSE(document->CopyToClipboard(0, document->LengthInFrames())); }},
        {"Cut", [&] { EXPECT_FALSE(document->Cut(0, document->LengthInFrames())); }},
        {"Copy To File", [&] { document->CopyToFile(); }},
        {"Copy To New", [&] { document->CopyToNew(); }},
    };
    for (const auto& c : copies) {
        SCOPED_TRACE(c.name);
        RunCommand(c.run);
        const std::string told = OnlyMessage();
        EXPECT_TRUE(
            Says(told, "The selection cannot be copied: as a WAV file it would be 4,298,000,044 bytes long"))
            << told;
        EXPECT_EQ(FileState(gClipWaveFile), clipBefore);
        EXPECT_EQ(FileState(copy), copyBefore);
        EXPECT_EQ(document->LengthInFrames(), 1074500000);
        EXPECT_TRUE(newDocuments.empty());
    }
}

// The result of an effect, and the copy an effect in place keeps of the selection, are WAV files:
// a selection past 4 GB is refused before the first one is made.
TEST_F(WaveLimitTest, AnEffectsFilesRefuseASelectionPast4GB) {
    auto document = WorkCopyOf(1074500000);
    const std::string result = gAudioTempDir + "fxf1.wav";
    try {
        TEffectResultFile file(*document, 0, document->LengthInFrames(), result);
        ADD_FAILURE() << "no refusal";
    } catch (const EWaveTooLarge& error) {
        EXPECT_TRUE(Says(error.what(), "The effect cannot be applied to the selection: ")) << error.what();
        EXPECT_TRUE(Says(error.what(), kLimitText)) << error.what();
    }
    EXPECT_FALSE(fs::exists(result));
    const std::string copy = gAudioTempDir + "copy.wav";
    {
        TWaveFileStream stream(copy, fmCreate);
        EXPECT_THROW(TEffectInPlaceResult(*document, 0, document->LengthInFrames(), stream), EWaveTooLarge);
        EXPECT_EQ(stream.Size(), 0);
    }
    // Half of it fits, as floats of two channels.
    EXPECT_NO_THROW(CheckWaveDataSize(MaxWaveDataBytes(44)));
    EXPECT_THROW(CheckWaveDataSize(MaxWaveDataBytes(44) + 1), EWaveTooLarge);
}

// A repeat goes in through a WAV file: one that would pass the limit is refused before it is
// written, also where the work copy could hold the copies.
TEST_F(WaveLimitTest, ARepeatWhoseCopiesPassTheLimitIsRefusedBeforeTheyAreWritten) {
    auto document = WorkCopyOf(600000000);
    const std::vector<std::string> files = Files();
    EXPECT_FALSE(TEditCommands(*document).RepeatRange(0, document->LengthInFrames(), 2, nullptr));
    const std::string told = OnlyMessage();
    EXPECT_TRUE(Says(told, "The repeat cannot be made: the repeated audio, put in as a WAV file, would be "
                           "4,800,000,044 bytes long"))
        << told;
    EXPECT_EQ(document->LengthInFrames(), 600000000);
    EXPECT_EQ(Files(), files);
}

// A paste of another format goes through a converted WAV file: one that would pass the limit is
// refused before it is written.
TEST_F(WaveLimitTest, APasteWhoseConvertedCopyPassesTheLimitIsRefusedBeforeItIsWritten) {
    auto document = OpenUndrawn(
        WriteWav("floats.wav", Format(2, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), std::vector<uint8_t>(800)));
    WriteSparseWave(gClipWaveFile, Format(2, 44100, 16), 2200000000);
    const std::vector<std::string> files = Files();
    EXPECT_FALSE(document->PasteFile(gClipWaveFile, {0, pmInsert}));
    const std::string told = OnlyMessage();
    EXPECT_TRUE(Says(told, kLimitText)) << told;
    EXPECT_EQ(document->LengthInFrames(), 100);
    EXPECT_EQ(Files(), files);
}

// The work copy is the program's own: it grows past 4 GB without a word.
TEST_F(WaveLimitTest, AWorkCopyGrowsPast4GB) {
    auto document = WorkCopyOf(1073741824);
    const std::string clip = WriteWav("clip.wav", Format(2, 44100, 16), Pcm16(1000, 2));
    ASSERT_TRUE(document->PasteFile(clip, {document->LengthInFrames(), pmInsert}));
    EXPECT_EQ(document->LengthInFrames(), 1073741824 + 1000);
    EXPECT_TRUE(errors.empty() && infos.empty()) << ::testing::PrintToString(errors);
}

} // namespace
