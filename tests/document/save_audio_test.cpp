/*
 * Saves and exports documents with the dialogs replaced by callbacks that record what they were
 * offered and answer from the fixture's fields. A test sets the file name, and where needed the
 * format, tags or window state, calls SaveAudio and then checks the messages, the questions and
 * the file on disk. SaveAudio(true) reaches the dialog as an export and SaveAudio(false) as a
 * save. Some tests run the command line programs sox and vorbiscomment to make or inspect files.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "audiofile/codec_libraries.h"
#include "base/audio_files_history.h"
#include "float_document.h"

namespace fs = std::filesystem;

namespace {

// Documents saved and exported through the scripted Save Audio File and tag dialogs.
class SaveAudioTest : public FloatDocumentTest {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        FreeCodecLibraries();
        // Installing an empty handler hands back the one in place, which is then extended and
        // installed again, so callbacks set by the base fixture stay in force.
        DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
        dialogs.saveAudioFile = [this](RExportOptions& options, bool saveMode) {
            dialogAsked.push_back(saveMode ? "save" : "export");
            // The options are copied before anything is changed, so offered holds what the
            // document proposed and not the test's choice.
            offered = options;
            if (chooseFormat)
                chooseFormat(options.Format);
            options.FileName = exportName;
            options.Normalize = normalize;
            // An empty exportName acts as the user cancelling the dialog.
            return !exportName.empty();
        };
        dialogs.vorbisTags = [this](TVorbisComment& tags) {
            // The tags shown are kept before the typed ones replace them; the second Ogg export
            // relies on this order.
            shownTags = tags;
            tags = typedTags;
        };
        dialogs.hasEditorWindow = [this](const TWaveFileObject&) { return editorWindow; };
        SetDocumentDialogHandler(dialogs);
    }
    void TearDown() override {
        // The history is a global, so one made by a test would otherwise live on into the next.
        gAudioFilesHistory.reset();
        FreeCodecLibraries();
        FloatDocumentTest::TearDown();
    }

    // Returns what the command prints on standard output, or an empty string if it cannot be
    // started. A caller that also wants error messages adds 2>&1 to the command.
    static std::string Run(const std::string& command) {
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[256];
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        if (pipe)
            pclose(pipe);
        return out;
    }

    // The document's frames as interleaved stereo.
    static std::vector<float> Frames(TWaveFileObject& document) {
        const int64_t frames = document.LengthInFrames();
        std::vector<float> samples(size_t(2 * frames));
        // Scratch space for the frames in the document's own work format, with 16 bytes to spare.
        std::vector<uint8_t> raw(size_t(frames * document.Info->WorkFormat.nBlockAlign + 16));
        document.ReadStereoFrames(samples.data(), raw.data(), frames, 0);
        return samples;
    }

    std::vector<std::string> dialogAsked;
    RExportOptions offered;
    std::function<void(TAudioFormat&)> chooseFormat;
    std::string exportName;
    TVorbisComment shownTags;
    TVorbisComment typedTags;
    bool editorWindow = false;
    bool normalize = false;
};

TEST_F(SaveAudioTest, AnExportWhilePlayingIsRefusedBeforeAnyDialog) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    exportName = dir + "out.wav";
    // Set by hand, so no sound device is needed.
    document->Playing = true;
    EXPECT_FALSE(document->SaveAudio(true));
    EXPECT_EQ(std::vector<std::string>{"Cannot save audio during playback. Stop first."}, infos);
    EXPECT_TRUE(dialogAsked.empty());
    EXPECT_FALSE(fs::exists(exportName));
}

// The edited file is found by what it is, not by how it is named.
TEST_F(SaveAudioTest, AnExportOntoTheFileEditedInPlaceIsRefusedByAnyName) {
    gWaveOptions->PCMDirect = true;
    const std::string name = WriteWav("direct.wav", Format(2, 44100, 16), Pcm16(1000, 2));
    fs::create_symlink(name, dir + "link.wav");
    auto document = Open(name);
    // Without direct editing the refusal below would not be tested at all.
    ASSERT_TRUE(document->Info->DirectEdit);
    const auto before = ReadBytes(name);
    // A comparison of the name texts would catch the first target but miss the symbolic link and
    // the path with a dot in it.
    for (const std::string& target : {name, dir + "link.wav", dir + "./direct.wav"}) {
        infos.clear();
        exportName = target;
        EXPECT_FALSE(document->SaveAudio(true)) << target;
        EXPECT_EQ(
            std::vector<std::string>{"This file is being edited directly. You cannot export it onto itself. "
                                     "Choose a different filename and try again."},
            infos)
            << target;
        EXPECT_EQ(before, ReadBytes(name));
    }
}

// A PCM export writes the chosen file and raises OnSaved; Modified stays; a document in an
// editor window asks whether to open the new file, others do not.
TEST_F(SaveAudioTest, AnExportWritesTheFileRaisesOnSavedAndAsksToOpenItOnlyInAnEditor) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    // An edit sets Modified, so the check after the export can show that exporting does not clear
    // it.
    ASSERT_TRUE(document->Silence(0, 10));
    int saved = 0;
    document->OnSaved = [&](TWaveFileObject&) { ++saved; };
    answerYes = false;
    exportName = dir + "out.wav";
    ASSERT_TRUE(document->SaveAudio(true));
    EXPECT_EQ(std::vector<std::string>{"export"}, dialogAsked);
    EXPECT_EQ(dir + "a.wav", dir + fs::path(offered.FileName).filename().string());
    // 1000 frames of 4 bytes and a header of 44 bytes.
    EXPECT_EQ(4044u, fs::file_size(exportName));
    EXPECT_EQ(1, saved);
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(document->Modified);

    editorWindow = true;
    answerYes = true;
    // Made after the first export, so the single entry expected below comes from the second.
    // Answering yes also moves the document to the exported file.
    gAudioFilesHistory = std::make_unique<TAudioFilesHistory>();
    exportName = dir + "again.wav";
    ASSERT_TRUE(document->SaveAudio(true));
    EXPECT_EQ(std::vector<std::string>{"Open the saved file in the editor now?"}, questions);
    EXPECT_EQ(exportName, document->Filename);
    EXPECT_EQ(std::vector<std::string>{exportName}, gAudioFilesHistory->Entries);
}

// A failed export asks nothing, raises no OnSaved and leaves no file.
TEST_F(SaveAudioTest, AFailedExportAsksNothingAndRaisesNoOnSaved) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(100000, 2)));
    int saved = 0;
    document->OnSaved = [&](TWaveFileObject&) { ++saved; };
    editorWindow = true;
    exportName = dir + "out.wav";
    bool ok = true;
    // The samples need 400000 bytes, so writing fails part of the way through. The editor window
    // is on, so a success would have asked its question.
    WithFileSizeLimit(100000, [&] { ok = document->SaveAudio(true); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(0, saved);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(1u, errors.size());
    EXPECT_FALSE(fs::exists(exportName));
}

// Files read through libsndfile are saved back in their own format, with their length, each
// sample within one step of 16 bits.
TEST_F(SaveAudioTest, LibSndFileDocumentsAreSavedBackInTheirOwnFormat) {
    ASSERT_TRUE(InitLibSndFile());
    const std::string source = WriteWav("s.wav", Format(2, 44100, 16), Pcm16(30001, 2));
    for (const char* ext : {"aiff", "au", "voc", "flac"}) {
        const std::string name = dir + "song." + ext;
        // Quiet mode prints nothing when all goes well, so any output, errors included, fails the
        // test here.
        ASSERT_EQ("", Run("sox -q " + source + " " + name + " 2>&1"));
        auto document = Open(name);
        ASSERT_EQ(TReaderKind::SndFile, document->Info->ReaderKind) << ext;
        // Read before saving, because the save goes onto the document's own file.
        const auto before = Frames(*document);
        exportName = name;
        dialogAsked.clear();
        ASSERT_TRUE(document->SaveAudio(false)) << ext;
        EXPECT_EQ(std::vector<std::string>{"save"}, dialogAsked) << ext;
        EXPECT_EQ(kStyleSndFile, offered.Format.Style) << ext;
        EXPECT_EQ(std::string(".") + ext, offered.Format.DefaultExtension()) << ext;
        auto saved = Open(name);
        ASSERT_EQ(TReaderKind::SndFile, saved->Info->ReaderKind) << ext;
        // Copies: a reference into the packed format record may be misaligned.
        EXPECT_EQ(int(saved->Info->FileFormat.nSamplesPerSec), int(document->Info->FileFormat.nSamplesPerSec))
            << ext;
        const auto after = Frames(*saved);
        // The loop below indexes both vectors by the length of the first, so a difference in
        // length has to stop the test here.
        ASSERT_EQ(before.size(), after.size()) << ext;
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_NEAR(before[i], after[i], 1.0 / 32768 + 1e-7) << ext << " sample " << i;
    }
}

TEST_F(SaveAudioTest, OggTagsTypedInTheTagDialogAreVorbisComments) {
    ASSERT_TRUE(InitVorbisDll());
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(20000, 2)));
    chooseFormat = [](TAudioFormat& format) {
        format.SetCommonFormat(21);
        format.VorbisConfig.Quality = 0.5f;
    };
    typedTags.Title = "A Title";
    typedTags.Artist = "An Artist";
    typedTags.Album = "An Album";
    typedTags.Comment = "A comment";
    typedTags.Genre = "Ambient";
    typedTags.EncodedBy = "Someone";
    typedTags.Date = "2026-12-14";
    exportName = dir + "tagged.ogg";
    ASSERT_TRUE(document->SaveAudio(true));
    // The tags are listed by a separate program, so the check does not depend on the document's
    // own reading of them.
    const std::string listed = Run("vorbiscomment -l " + exportName);
    for (const char* line : {"TITLE=A Title", "ARTIST=An Artist", "ALBUM=An Album", "COMMENT=A comment",
                             "GENRE=Ambient", "DATE=2026-12-14"})
        EXPECT_NE(std::string::npos, listed.find(line)) << line << " in\n" << listed;
    // On the first export the title is offered empty, while the date is already filled in.
    EXPECT_EQ("", shownTags.Title);
    EXPECT_FALSE(shownTags.Date.empty());

    // The next export starts from the stored texts; title and date are not stored.
    typedTags = {};
    // The typed tags are empty now, so the texts shown can only come from what the first export
    // stored.
    ASSERT_TRUE(document->SaveAudio(true));
    EXPECT_EQ("An Artist", shownTags.Artist);
    EXPECT_EQ("Ambient", shownTags.Genre);
    EXPECT_EQ("Someone", shownTags.EncodedBy);
    EXPECT_EQ("", shownTags.Title);
    EXPECT_NE("2026-12-14", shownTags.Date);
}

} // namespace
