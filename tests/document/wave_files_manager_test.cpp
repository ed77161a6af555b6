/*
 * Checks the manager that lists the open documents, finds them by path, ticks their views, mixes
 * their audio and decides whether all may close. A document enters the list when it is opened and
 * leaves it when it is destroyed, and each change is told through OnFilesChanged. SetPlaying and
 * SetRecording drive the rest: they start and stop the shared timer, choose which documents are
 * mixed, and make CanCloseAll refuse. gWaveFilesManager is one global that the tests reach
 * directly, so a document still alive counts in every answer it gives.
 */
#include <filesystem>

#include "document/document_dialogs.h"
#include "playback_fixture.h"

namespace {

using ManagerTest = PlaybackTest;

TEST_F(ManagerTest, DocumentsListThemselvesWhileTheyLiveAndEveryChangeIsTold) {
    // Declared before the documents, so it outlives them: their destructors still report to the
    // callback that fills it.
    std::vector<TWaveFileObject*> told;
    gWaveFilesManager->OnFilesChanged = [&](TWaveFileObject* sender) { told.push_back(sender); };
    auto first = OpenTone(1000, "a.wav");
    auto second = OpenTone(1000, "b.wav");
    ASSERT_EQ(gWaveFilesManager->Files.Count(), 2);
    EXPECT_EQ(gWaveFilesManager->Files.GetItem(0), first.get());
    EXPECT_EQ(gWaveFilesManager->Files.GetItem(1), second.get());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), first.get());
    EXPECT_EQ(told.back(), second.get());

    // Listing a document twice keeps one entry and tells nothing.
    told.clear();
    gWaveFilesManager->AddFile(first.get());
    EXPECT_EQ(gWaveFilesManager->Files.Count(), 2);
    EXPECT_TRUE(told.empty());

    first->SetPlaying(true);
    EXPECT_EQ(told, std::vector<TWaveFileObject*>{first.get()});
    first->SetPlaying(false);

    // Kept only to compare addresses. After the reset it points to no document and must not be
    // dereferenced.
    TWaveFileObject* gone = first.get();
    told.clear();
    first.reset();
    EXPECT_EQ(told, std::vector<TWaveFileObject*>{gone});
    ASSERT_EQ(gWaveFilesManager->Files.Count(), 1);
    EXPECT_EQ(gWaveFilesManager->Files.GetItem(0), second.get());
}

TEST_F(ManagerTest, FindFileComparesCanonicalPathsExactly) {
    auto document = OpenTone(100, "Song.wav");
    const std::string path = document->Filename;
    EXPECT_EQ(gWaveFilesManager->FindFile(path), document.get());
    // This test makes no folder named sub; the dots in the path must still resolve to the same
    // file.
    EXPECT_EQ(gWaveFilesManager->FindFile(dir + "./sub/../Song.wav"), document.get());
    std::filesystem::create_symlink(path, dir + "link.wav");
    EXPECT_EQ(gWaveFilesManager->FindFile(dir + "link.wav"), document.get());
    // The working directory belongs to the whole process. The check between the two changes is an
    // EXPECT, which does not leave the test, so the old directory is put back even when it fails.
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    EXPECT_EQ(gWaveFilesManager->FindFile("Song.wav"), document.get());
    std::filesystem::current_path(here);
    // Linux file names are case-sensitive: these are other files.
    EXPECT_EQ(gWaveFilesManager->FindFile(dir + "song.wav"), nullptr);
    EXPECT_EQ(gWaveFilesManager->FindFile(dir + "SONG.WAV"), nullptr);
    EXPECT_EQ(gWaveFilesManager->FindFile(""), nullptr);
}

TEST_F(ManagerTest, ClosingIsRefusedWhileRecordingOrPlaying) {
    auto player = OpenTone(1000, "p.wav");
    auto recorder = OpenTone(1000, "r.wav");
    AllowRecording();
    player->SetPlaying(true);
    recorder->SetRecording(true);
    // Both reasons to refuse hold here, but only the recording one is told: it comes first, and
    // one message is enough.
    EXPECT_FALSE(gWaveFilesManager->CanCloseAll());
    EXPECT_EQ(infos, std::vector<std::string>{"Cannot close while recording ."});

    recorder->SetRecording(false);
    infos.clear();
    EXPECT_FALSE(gWaveFilesManager->CanCloseAll());
    EXPECT_EQ(infos, std::vector<std::string>{"Cannot close while playing ."});

    player->SetPlaying(false);
    infos.clear();
    EXPECT_TRUE(gWaveFilesManager->CanCloseAll());
    EXPECT_TRUE(infos.empty());
    // None of the documents is modified, so closing needs no save question.
    EXPECT_TRUE(questions.empty());
}

TEST_F(ManagerTest, ACancelInTheSaveQuestionsStopsTheAsking) {
    std::vector<std::unique_ptr<TWaveFileObject>> documents;
    for (const char* name : {"1.wav", "2.wav", "3.wav"}) {
        documents.push_back(OpenTone(100, name));
        documents.back()->SetModified(true);
    }
    std::vector<TYesNoCancel> answers{TYesNoCancel::No, TYesNoCancel::Cancel};
    DocumentDialogHandler dialogs;
    dialogs.askYesNoCancel = [&](const std::string& text) {
        questions.push_back(text);
        // Each question uses up one answer, so the list must hold at least as many answers as
        // there are questions. With No and Cancel for three modified documents, the third must not
        // be asked about.
        const auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    SetDocumentDialogHandler(dialogs);
    EXPECT_FALSE(gWaveFilesManager->CanCloseAll());
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], "Save changes to \"" + documents[1]->Filename + "\" ?");

    // Answering No for every one closes.
    questions.clear();
    // The handler holds the list by reference, so the refill reaches it. Three questions come
    // again, the first document's among them: a No lets it close but leaves it modified.
    answers.assign(3, TYesNoCancel::No);
    EXPECT_TRUE(gWaveFilesManager->CanCloseAll());
    EXPECT_EQ(questions.size(), 3u);
}

TEST_F(ManagerTest, TheTickRunsOnlyWhileADocumentPlaysOrRecordsAndMovesTheirViews) {
    auto playing = OpenTone(100000, "p.wav");
    auto recording = OpenTone(1000, "r.wav");
    auto idle = OpenTone(1000, "i.wav");
    RecordingView playingView;
    RecordingView recordingView;
    RecordingView idleView;
    playing->AddView(&playingView);
    recording->AddView(&recordingView);
    idle->AddView(&idleView);
    AllowRecording();
    EXPECT_FALSE(gWaveFilesManager->Timer.Enabled());
    EXPECT_EQ(gWaveFilesManager->Timer.Interval(), 25);

    playing->SetPlaying(true);
    recording->SetRecording(true);
    EXPECT_TRUE(gWaveFilesManager->Timer.Enabled());
    // A direct call, made before any posted message is processed, so the counts of exactly one do
    // not depend on the timer.
    gWaveFilesManager->Tick();
    EXPECT_EQ(playingView.Count(WM_WAVEFILE_TICK), 1u);
    EXPECT_EQ(recordingView.Count(WM_WAVEFILE_TICK), 1u);
    EXPECT_EQ(idleView.Count(WM_WAVEFILE_TICK), 0u);

    // The timer's own ticks arrive as window messages.
    while (playingView.Count(WM_WAVEFILE_TICK) < 3) {
        // One tick is already counted, so the loop waits for two more from the timer itself.
        ProcessPostedMessages();
    }

    playing->SetPlaying(false);
    // One document still records, so the timer stops only with the last active one.
    EXPECT_TRUE(gWaveFilesManager->Timer.Enabled());
    recording->SetRecording(false);
    EXPECT_FALSE(gWaveFilesManager->Timer.Enabled());
    const size_t ticks = playingView.Count(WM_WAVEFILE_TICK);
    ProcessPostedMessages();
    EXPECT_EQ(playingView.Count(WM_WAVEFILE_TICK), ticks);
    for (auto* document : {playing.get(), recording.get(), idle.get()}) {
        // The views were declared after the documents and are destroyed first; clearing the lists
        // keeps the documents from holding pointers to views that are gone.
        document->Views.clear();
    }
}

TEST_F(ManagerTest, WithNothingPlayingTheBlockStaysAsTheMixerGaveIt) {
    auto document = OpenTone(1000);
    EXPECT_FALSE(gWaveFilesManager->AnyPlaying);
    const auto block = RenderBlock(44, 44100, 0.25f);
    // 44 frames of two channels are 88 values, each still the 0.25 the block was filled with.
    EXPECT_EQ(block, std::vector<float>(88, 0.25f));
}

TEST_F(ManagerTest, TwoPlayingDocumentsAreSummed) {
    auto tone = OpenTone(20000, "tone.wav");
    auto constant = OpenConstant(20000, 0.125f, "c.wav");
    tone->SetPlaying(true);
    const auto alone = Render(10);
    tone->SetPlaying(false);
    // Back to the start, so the second rendering covers the same stretch of the tone and can be
    // compared value by value.
    tone->SetPlayPosition(0);
    tone->SetPlaying(true);
    constant->SetPlaying(true);
    const auto mixed = Render(10);
    ASSERT_EQ(mixed.size(), alone.size());
    for (size_t i = 0; i < mixed.size(); ++i) {
        ASSERT_FLOAT_EQ(mixed[i], alone[i] + 0.125f) << "value " << i;
    }
}

TEST_F(ManagerTest, ShutDownFreesTheDocumentsStillOpen) {
    // release() gives up ownership, so nothing in the test frees these two; that is left to the
    // shutdown.
    auto* first = OpenTone(1000, "a.wav").release();
    auto* second = OpenTone(1000, "b.wav").release();
    second->SetPlaying(true);
    // The name is copied now because the document no longer exists when the file is looked for.
    const std::string work = second->Work.FileName();
    ASSERT_TRUE(std::filesystem::exists(work));
    (void)first;
    InitWaveFilesManager(false);
    EXPECT_EQ(gWaveFilesManager, nullptr);
    // The work copies went with their documents.
    EXPECT_FALSE(std::filesystem::exists(work));
    // Documents made without a manager are nobody's to free.
    auto loose = OpenTone(100, "c.wav");
    EXPECT_EQ(gWaveFilesManager, nullptr);
}

} // namespace
