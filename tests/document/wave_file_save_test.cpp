/*
 * Checks what a save leaves behind, on disk and in the document: the bytes, mode and owners of the
 * file, any temporary copies, and the document's name and flags. Most tests write a small WAV,
 * open it as a TWaveFileObject, change it and save. With PCMDirect off, edits go to a work copy
 * that a save writes back; with it on, they go to the document's own file. saveAsChoice and
 * yesNoCancel answer the dialogs, so they are set before the call that asks; errors, infos and
 * questions collect what the user was told.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "base/audio_files_history.h"
#include "support/document_fixture.h"

namespace fs = std::filesystem;

namespace {

using WaveFileSaveTest = DocumentTest;

TEST_F(WaveFileSaveTest, NewDocumentAsksForANameAndLeavesNoUntitledFile) {
    auto document = std::make_unique<TWaveFileObject>();
    ASSERT_TRUE(document->NewFile());
    const std::string untitled = document->Filename;
    const std::string clip = WriteWav("clip.wav", Format(2, 44100, 16), Pcm16(300, 2));
    // The clip is all the audio the document gets, so the saved file must equal it byte for byte,
    // header included.
    ASSERT_TRUE(document->PasteFile(clip, {0}));
    saveAsChoice = dir + "saved.wav";
    gAudioFilesHistory = std::make_unique<TAudioFilesHistory>();
    int saved = 0;
    document->OnAfterSave = [&](TWaveFileObject&) { ++saved; };
    ASSERT_TRUE(document->Save());
    EXPECT_FALSE(fs::exists(untitled));
    EXPECT_FALSE(document->IsNewFile);
    EXPECT_FALSE(document->Modified);
    EXPECT_EQ(saveAsChoice, document->Filename);
    EXPECT_GE(saved, 1);
    EXPECT_EQ(ReadBytes(clip), ReadBytes(saveAsChoice));
    EXPECT_EQ(std::vector<std::string>{saveAsChoice}, gAudioFilesHistory->Entries);
    gAudioFilesHistory.reset();
    // The document goes before the last check: its end must not take the saved file with it, as it
    // would if the file still counted as untitled.
    document.reset();
    EXPECT_TRUE(fs::exists(saveAsChoice));
}

// The chosen name is the untitled file's own. Removing the untitled file after a save, as the test
// above expects, would here delete the audio just saved.
TEST_F(WaveFileSaveTest, NewDirectDocumentSavedUnderItsOwnNameSurvives) {
    gWaveOptions->PCMDirect = true;
    auto document = std::make_unique<TWaveFileObject>();
    ASSERT_TRUE(document->NewFile());
    saveAsChoice = document->Filename;
    ASSERT_TRUE(document->Save());
    document.reset();
    EXPECT_TRUE(fs::exists(saveAsChoice));
}

TEST_F(WaveFileSaveTest, AFullDiskKeepsTheOldFileTheEditsAndModified) {
    const std::string name = WriteWav("big.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    const auto original = ReadBytes(name);
    auto document = Open(name);
    ASSERT_TRUE(document->Silence(0, 100));
    ASSERT_TRUE(document->Modified);
    // Starts as true, so that the false checked below can only come from Save.
    bool saved = true;
    // The file needs 44 + 40000 * 4 = 160,044 bytes, so a limit of 50,000 makes the write fail
    // partway, after some of the new file exists.
    WithFileSizeLimit(50000, [&] { saved = document->Save(); });
    EXPECT_FALSE(saved);
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("big.wav"));
    EXPECT_TRUE(document->Modified);
    EXPECT_EQ(original, ReadBytes(name));
    EXPECT_TRUE(fs::exists(document->Work.FileName()));
    // A temporary copy is named with a dot and then the file's name, so a name with .big.wav at
    // position 0 is a leftover; big.wav itself does not match.
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_NE(0u, entry.path().filename().string().find(".big.wav"))
            << "no temporary file is left behind";
    }
}

TEST_F(WaveFileSaveTest, FloatWorkCopyIsSavedBackInTheFilesOwnFormat) {
    gWaveOptions->OfflineBits = 32;
    std::vector<uint8_t> data(3 * 2 * 500);
    // 13 and 256 share no factor, so the bytes pass through all 256 values before they repeat, and
    // a swapped or dropped byte shows.
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    const std::string name = WriteWav("deep.wav", Format(2, 48000, 24), data);
    const auto original = ReadBytes(name);
    auto document = Open(name);
    EXPECT_EQ(32, document->Info->WorkFormat.wBitsPerSample);
    // A 32-bit float has 24 significant bits, so each 24-bit sample survives the way to float and
    // back, and the file can be compared exactly.
    ASSERT_TRUE(document->SaveToFile(name));
    const auto saved = ReadBytes(name);
    EXPECT_EQ(original, saved);
    EXPECT_EQ(saved.size() - 8, GetLE32(&saved[4]));
}

// A saved file is built under a private temporary name; once in place it has the mode any new
// file of the user gets.
TEST_F(WaveFileSaveTest, ANewFileGetsTheUsersDefaultMode) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(300, 2));
    auto document = Open(name);
    // New files start from 0666; a mask of 027 takes away group write and all access for others,
    // which leaves 0640. The mask belongs to the whole process, so it is put back before an
    // assertion can leave the test.
    const mode_t before = ::umask(027);
    const bool saved = document->SaveToFile(dir + "copy.wav");
    ::umask(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(fs::perms(0640), fs::status(dir + "copy.wav").permissions() & fs::perms::all);
}

// A file replaced by its saved or edited version keeps who may use it (its owner and group where
// the process may give them), and a copy that a killed replace left beside it is removed.
TEST_F(WaveFileSaveTest, ReplacingAFileKeepsItsModeAndOwnersAndRemovesAKilledCopy) {
    struct Case {
        const char* name;
        bool direct;
        std::function<bool(TWaveFileObject&)> change;
    };
    const Case cases[] = {
        {"save", false, [](TWaveFileObject& d) { return d.Silence(0, 10) && d.Save(); }},
        {"delete in place", true, [](TWaveFileObject& d) { return d.DeleteFrames(10, 20, true); }},
        {"insert in place", true, [](TWaveFileObject& d) { return d.InsertSpace(10, 20, true); }},
    };
    // Only root may give a file to another owner; for other users the owner checks are left out.
    const bool mayGiveAway = ::geteuid() == 0;
    for (const Case& c : cases) {
        gWaveOptions->PCMDirect = c.direct;
        const std::string name = WriteWav("private.wav", Format(2, 44100, 16), Pcm16(300, 2));
        ASSERT_EQ(0, ::chmod(name.c_str(), 0600));
        if (mayGiveAway) {
            ASSERT_EQ(0, ::chown(name.c_str(), 4321, 4322));
        }
        const std::string leftover = dir + ".private.wav.sonwick-save-Ab12Cd";
        std::ofstream(leftover) << "half a copy";
        {
            // The inner scope destroys the document before the file is examined, so the checks see
            // what remains after closing.
            auto document = Open(name);
            ASSERT_TRUE(c.change(*document)) << c.name;
        }
        struct stat st {};
        ASSERT_EQ(0, ::stat(name.c_str(), &st));
        // 07777 drops the file type but keeps the set-id and sticky bits, so one of those set by
        // mistake fails too.
        EXPECT_EQ(0600u, st.st_mode & 07777) << c.name;
        if (mayGiveAway) {
            EXPECT_EQ(4321u, st.st_uid) << c.name;
            EXPECT_EQ(4322u, st.st_gid) << c.name;
        }
        EXPECT_FALSE(fs::exists(leftover)) << c.name;
    }
}

TEST_F(WaveFileSaveTest, SaveAsOfADirectlyEditedFileMovesIt) {
    gWaveOptions->PCMDirect = true;
    const std::string name = WriteWav("old.wav", Format(2, 44100, 16), Pcm16(100, 2));
    auto document = Open(name);
    saveAsChoice = dir + "new.wav";
    ASSERT_TRUE(document->SaveAs());
    EXPECT_FALSE(fs::exists(name));
    EXPECT_EQ(saveAsChoice, document->Filename);
    EXPECT_EQ(saveAsChoice, document->Work.FileName());
    // An edit after the move shows that the document now writes to the new file: 90 frames of 4
    // bytes are 360, after a 44-byte header.
    ASSERT_TRUE(document->DeleteFrames(0, 10, false));
    EXPECT_EQ(90, document->LengthInFrames());
    EXPECT_EQ(44u + 360u, fs::file_size(saveAsChoice));
}

TEST_F(WaveFileSaveTest, SaveModifiedAsksOnlyForChangesAndNoDropsTheOwnCache) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(100, 2));
    auto document = Open(name);
    EXPECT_TRUE(document->SaveModified());
    EXPECT_TRUE(questions.empty());
    document->SetModified(true);
    yesNoCancel = TYesNoCancel::Cancel;
    EXPECT_FALSE(document->SaveModified());
    ASSERT_EQ(1u, questions.size());
    EXPECT_EQ("Save changes to \"" + name + "\" ?", questions[0]);
    yesNoCancel = TYesNoCancel::No;
    // The cache is still there after the Cancel, so its absence below is the work of the No.
    EXPECT_TRUE(fs::exists(dir + "song.wgxf"));
    EXPECT_TRUE(document->SaveModified());
    EXPECT_FALSE(fs::exists(dir + "song.wgxf"));
}

TEST_F(WaveFileSaveTest, SavingDuringPlaybackIsRefused) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(100, 2));
    auto document = Open(name);
    document->SetPlaying(true);
    EXPECT_FALSE(document->SaveAudio(false));
    ASSERT_EQ(1u, infos.size());
    EXPECT_EQ("Cannot save audio during playback. Stop first.", infos[0]);
}

} // namespace
