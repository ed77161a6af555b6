/*
 * Checks which file a document works on after opening, and which files it deletes when it ends.
 * Depending on gWaveOptions, read at each open, the work file is either a numbered copy in
 * gAudioTempDir or the opened file itself. A file made by NewFile belongs to the document and goes
 * with it, while one that was merely opened stays. The tests destroy or reopen documents and then
 * look at the disk.
 */
#include <filesystem>
#include <fstream>

#include "support/document_fixture.h"

namespace fs = std::filesystem;

namespace {

using WaveFileOpenTest = DocumentTest;

TEST_F(WaveFileOpenTest, OfflineWorkCopiesAreNumberedRawCopiesOfTheData) {
    const auto data = Pcm16(3000, 2);
    const std::string song = WriteWav("song.wav", Format(2, 44100, 16), data);
    auto first = Open(song);
    auto second = Open(song);
    EXPECT_EQ(gAudioTempDir + "tmp_song1.wav", first->Work.FileName());
    EXPECT_EQ(gAudioTempDir + "tmp_song2.wav", second->Work.FileName());
    // The work copy equals the sample data byte for byte, so it has no header and frame 0 stands
    // at offset 0.
    EXPECT_EQ(data, ReadBytes(first->Work.FileName()));
    EXPECT_EQ(3000, first->LengthInFrames());
    EXPECT_FALSE(first->Modified);
    // The name is copied because the document is gone when the check needs it.
    const std::string work = first->Work.FileName();
    first.reset();
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::exists(song)) << "a document never deletes a file it did not create";
}

TEST_F(WaveFileOpenTest, DirectEditingUsesTheFileItself) {
    gWaveOptions->PCMDirect = true;
    const std::string song = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(100, 2));
    {
        auto document = Open(song);
        EXPECT_EQ(song, document->Work.FileName());
        EXPECT_TRUE(document->Info->DirectEdit);
        // The file itself starts with a header, yet the work bytes equal the samples alone: the
        // direct stream has to be read from the start of the data.
        EXPECT_EQ(Pcm16(100, 2), WorkBytes(*document));
    }
    // The document has ended with the scope above. Cleaning up a work file must spare the one that
    // is also the user's file.
    EXPECT_TRUE(fs::exists(song));
}

TEST_F(WaveFileOpenTest, ADirectlyEditedFileReopensAsAnOfflineCopy) {
    gWaveOptions->PCMDirect = true;
    const std::string song = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(100, 2));
    auto document = Open(song);
    // The option counts at the moment of opening. The document still edits the file directly here,
    // and OpenFile must let go of it before making a copy of the same file.
    gWaveOptions->PCMDirect = false;
    ASSERT_TRUE(document->OpenFile(song));
    EXPECT_FALSE(document->Info->DirectEdit);
    EXPECT_NE(song, document->Work.FileName());
    EXPECT_EQ(Pcm16(100, 2), WorkBytes(*document));
    EXPECT_TRUE(infos.empty() && errors.empty());
}

TEST_F(WaveFileOpenTest, FloatWorkCopyHasTwiceTheDataOfA16BitFile) {
    gWaveOptions->OfflineBits = 32;
    auto document = Open(WriteWav("song.wav", Format(2, 44100, 16), Pcm16(100, 2)));
    // 100 frames of 2 channels at 4 bytes give 800 bytes, against 400 in the 16-bit source.
    EXPECT_EQ(800, static_cast<int64_t>(fs::file_size(document->Work.FileName())));
    EXPECT_EQ(WAVE_FORMAT_IEEE_FLOAT, document->Info->WorkFormat.wFormatTag);
}

TEST_F(WaveFileOpenTest, NewFileIsAnEmptyWaveThatDiesWithTheDocument) {
    auto document = std::make_unique<TWaveFileObject>();
    ASSERT_TRUE(document->NewFile());
    const std::string name = document->Filename;
    EXPECT_EQ(gAudioTempDir + "Untitled1.wav", name);
    // 44 bytes are the plain WAVE header with no samples behind it.
    EXPECT_EQ(44u, fs::file_size(name));
    EXPECT_TRUE(document->IsNewFile);
    EXPECT_EQ(0, document->LengthInFrames());
    EXPECT_EQ(44100u, document->Info->WorkFormat.nSamplesPerSec);
    EXPECT_EQ(2, document->Info->WorkFormat.nChannels);
    // A cache is put in place by hand, so that the last check shows that it is removed along with
    // the untitled file.
    std::ofstream(document->GraphicCacheName()) << "x";
    document.reset();
    EXPECT_FALSE(fs::exists(name));
    EXPECT_FALSE(fs::exists(gAudioTempDir + "Untitled1.wgxf"));
}

TEST_F(WaveFileOpenTest, OpeningAnotherFileEndsOwnershipOfTheNewFile) {
    auto document = std::make_unique<TWaveFileObject>();
    ASSERT_TRUE(document->NewFile());
    const std::string untitled = document->Filename;
    const std::string exported = WriteWav("export.wav", Format(2, 44100, 16), Pcm16(10, 2));
    ASSERT_TRUE(document->OpenFile(exported));
    // Ownership hangs on the document, not on the name: if this flag stayed set, ending the
    // document could delete the exported file.
    EXPECT_FALSE(document->IsNewFile);
    document.reset();
    EXPECT_TRUE(fs::exists(exported));
}

TEST_F(WaveFileOpenTest, FailedOpenKeepsTheOpenFileAndItsEdits) {
    auto document = Open(WriteWav("song.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    document->SetLoop(0, 100);
    // Gives the document an edit to lose: 100 of its 1000 frames go, so a failed open that had
    // replaced anything would show in the length, the undo list or the name.
    document->DeleteRequest();
    ProcessPostedMessages();
    const std::string garbage = dir + "garbage.wav";
    std::ofstream(garbage) << "not a wave file at all";
    // Two ways to fail: a file that exists but is no wave, and one that is not there. Both must be
    // found out before the open document is touched.
    EXPECT_FALSE(document->OpenFile(garbage));
    EXPECT_FALSE(document->OpenFile(dir + "missing.wav"));
    EXPECT_EQ(900, document->LengthInFrames());
    EXPECT_TRUE(document->Modified);
    EXPECT_TRUE(document->UndoManager->CanUndo());
    EXPECT_EQ(dir + "song.wav", document->Filename);
}

TEST_F(WaveFileOpenTest, SetFilenameReopensOnlyForAnotherName) {
    const std::string song = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(1000, 2));
    auto document = Open(song);
    const std::string work = document->Work.FileName();
    document->SetFilename(song);
    // Work copies are numbered per open, so an unchanged work name shows that no reopen took
    // place.
    EXPECT_EQ(work, document->Work.FileName());
    // The names differ in case only and still count as two files. The length of 10 frames shows
    // that the second one was read.
    const std::string upper = WriteWav("SONG.wav", Format(2, 44100, 16), Pcm16(10, 2));
    document->SetFilename(upper);
    EXPECT_EQ(upper, document->Filename);
    EXPECT_EQ(10, document->LengthInFrames());
}

} // namespace
