/*
 * Drives the open and save dialogs with real files in scratch folders and checks what they leave
 * behind: folder lists, ini settings, player state and the path handed back to the caller. Most
 * tests build a dialog directly and act on its widgets. The last two install the handlers and call
 * the blocking request functions, so a watcher must be set up beforehand to act on the dialog
 * while the call waits. The fixture prepares the ini and folder globals the dialogs work from, and
 * a test that connects the engine or installs a handler undoes this at its end.
 */
#include "shell/ui/media_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "base/audio_files_history.h"
#include "base/file_dialogs.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "document/document_dialogs.h"
#include "engine/sound_engine.h"
#include "shell/engine_client.h"
#include "shell/media_preview.h"
#include "support/message_recorder.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"
#include "support/test_sound_driver.h"

namespace fs = std::filesystem;

namespace {

// Only the initializer matters: it registers the reset during static initialization. The ini and
// the folder paths are process-wide, so without it one test could start with the paths of another.
const bool kFreshFoldersForMediaDialogsTest = sw::test::ResetBeforeEveryTest([] {
    CloseGlobalIni();
    ForgetFolders();
});

// Reads the file through the history class, so tests compare entries and their order and not the
// raw text.
std::vector<std::string> Lines(const std::string& file) {
    TAudioFilesHistory list;
    list.LoadFromFile(file);
    return list.Entries;
}

// The trailing slash is part of the contract: callers append file names straight to the result and
// compare it with stored list entries. An existing folder is accepted, so a name can be asked for
// twice.
std::string Folder(const std::string& name) {
    const fs::path folder = sw::test::ScratchDir() / name;
    fs::create_directories(folder);
    return folder.string() + "/";
}

// Writes a mono 16-bit PCM file at 44100 Hz. The default of 44100 frames gives one second of
// sound, or 88200 data bytes. Numbers go out in host byte order, which matches the format on a
// little-endian machine.
std::string Wav(const std::string& folder, const std::string& name, int frames = 44100) {
    const std::string path = folder + name;
    std::ofstream out(path, std::ios::binary);
    // Writes exactly as many bytes as the argument's type has, so the cast at each call sets the
    // field width. A bare int in place of a uint16_t would shift the rest of the header.
    const auto put = [&out](auto value) { out.write(reinterpret_cast<const char*>(&value), sizeof value); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8
    // of the data chunk's header, then the samples. Ten frames give 36 + 20 = 56.
    put(uint32_t(36 + frames * 2));
    out.write("WAVEfmt ", 8);
    put(uint32_t(16));
    put(uint16_t(1));
    put(uint16_t(1));
    put(uint32_t(44100));
    put(uint32_t(88200));
    put(uint16_t(2));
    put(uint16_t(16));
    out.write("data", 4);
    put(uint32_t(frames * 2));
    for (int i = 0; i < frames; ++i) {
        // A sawtooth from 0 to 999 * 20 = 19980, which stays inside the int16_t range.
        put(int16_t(i % 1000 * 20));
    }
    // The stream is closed as the function returns, so the caller finds the complete file on disk.
    return path;
}

// Selects File in the dialog's list as a click does, once the dialog has read its folder.
void Select(QFileDialog& dialog, const std::string& file) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_NE(model, nullptr);
    const QString path = QString::fromStdString(file);
    // The model reads folders in the background, so a file just written has no valid index at
    // first. The wait keeps the event loop running, which lets the model fill.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->index(path).isValid(); }, 20000)) << file;
    // This is the object name of the detail list in Qt's own widget dialog; a native dialog would
    // have no such child.
    auto* view = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    // The index is asked for again because a plain model index is not meant to be kept while the
    // model changes.
    view->setCurrentIndex(model->index(path));
}

class MediaDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppPaths();
        // The ini path is built from gSystemDir, so the paths have to be initialised first.
        OpenGlobalIni(gSystemDir + "Plovera_D.ini");
        ForceMorvaneDirs();
        SetAudioPaths();
    }
    void TearDown() override { CloseGlobalIni(); }

    // Records message texts and answers No to questions. As a fixture member it starts empty for
    // each test.
    MessageRecorder messages{false};
};

TEST_F(MediaDialogTest, TheFolderOfTheLastSelectedFileIsRememberedAlsoAfterCancel) {
    const std::string older = Folder("older");
    fs::create_directories(gWindowsDir);
    // Seeds the list with another folder, so the test can also see where the new entry goes.
    AddToFolderHistoryFile(older, gWindowsDir + "/FennaryRecentFolders.txt");
    const std::string folder = Folder("songs");
    const std::string song = Wav(folder, "song.wav", 10);
    TOpenXDialog dialog;
    EXPECT_EQ(dialog.RecentFoldersFile, gWindowsDir + "/FennaryRecentFolders.txt");
    dialog.setDirectory(QString::fromStdString(folder));
    Select(dialog, song);
    EXPECT_EQ(dialog.LastSelected, song);
    dialog.reject();
    // The dialog was rejected, yet the song's folder was stored, ahead of the older entry.
    EXPECT_EQ(Lines(dialog.RecentFoldersFile), (std::vector<std::string>{folder, older}));
}

TEST_F(MediaDialogTest, TheSideColumnShowsItsCaptionsWholeInsideTheDialog) {
    TOpenXDialog dialog;
    dialog.show();
    // Sizes and positions are checked only once the window is up and its layout has been applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (QPushButton* button : {dialog.RecentFolderBtn, dialog.FavFolderBtn}) {
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_GE(button->width(), 148);
        // The caption is measured in the button's own font, with 8 pixels left over for the edges:
        // a caption of 140 pixels just fits a button of 148.
        EXPECT_LE(text + 8, button->width()) << button->text().toStdString();
        // A widget's position is relative to its parent, so the corner is mapped to the dialog
        // before the rectangles are compared.
        EXPECT_TRUE(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())))
            << button->text().toStdString();
    }
    EXPECT_TRUE(dialog.rect().contains(
        QRect(dialog.XCmdPanel->mapTo(&dialog, QPoint(0, 0)), dialog.XCmdPanel->size())));
}

TEST_F(MediaDialogTest, TheRecentFoldersPopupListsOnlyFoldersThatExist) {
    TOpenXDialog dialog;
    // No history exists yet, so the click gives a message in place of a popup.
    dialog.RecentFolderBtnClick();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"You have'nt opened any folders or files for this list yet. "
                                       "The folders will be remembered as you open more files."});
    const std::string kept = Folder("kept");
    const std::string gone = Folder("gone");
    fs::create_directories(gWindowsDir);
    AddToFolderHistoryFile(kept, dialog.RecentFoldersFile);
    AddToFolderHistoryFile(gone, dialog.RecentFoldersFile);
    // Removed only after it was stored: the list file still names it, and the popup has to leave
    // it out.
    fs::remove(gone);
    dialog.RecentFolderBtnClick();
    ASSERT_EQ(dialog.PopupMenu->actions().size(), 1);
    QAction* item = dialog.PopupMenu->actions()[0];
    // The status tip carries the complete folder path, which is what the click handler's result is
    // compared with below.
    EXPECT_EQ(item->statusTip().toStdString(), kept);
    // Hiding the popup leaves its actions alive, so the item can still be used afterwards.
    dialog.PopupMenu->hide();

    dialog.FolderMenuClick(item);
    EXPECT_EQ(dialog.directory().absolutePath().toStdString() + "/", kept);
    // A folder deleted after the menu opened is not entered.
    fs::remove(kept);
    // Moves away from the deleted folder first, so that a refused click shows as an unchanged
    // directory.
    dialog.setDirectory(QString::fromStdString(sw::test::ScratchDir().string()));
    dialog.FolderMenuClick(item);
    EXPECT_EQ(dialog.directory().absolutePath().toStdString(), sw::test::ScratchDir().string());
}

TEST_F(MediaDialogTest, AFavouriteIsAddedOnceAndFoldersDifferingInCaseAreTwo) {
    // The two names give two folders only on a case-sensitive file system.
    const std::string upper = Folder("Music");
    const std::string lower = Folder("music");
    TOpenXDialog dialog;
    // Opens the favourites popup and triggers the command with the given tag: 0 adds the current
    // folder, 1 clears the list. Entries with a status tip are skipped because they stand for
    // folders, and an action without data would also read as tag 0.
    const auto command = [&dialog](int tag) {
        dialog.FavFolderBtnClick();
        for (QAction* item : dialog.PopupMenu->actions()) {
            if (!item->isSeparator() && item->statusTip().isEmpty() && item->data().toInt() == tag) {
                item->trigger();
            }
        }
        dialog.PopupMenu->hide();
    };
    // Three additions with one repeat must leave two entries, in the order they were added.
    for (const std::string& folder : {upper, upper, lower}) {
        dialog.setDirectory(QString::fromStdString(folder));
        command(0);
    }
    EXPECT_EQ(Lines(dialog.FavFoldersFile), (std::vector<std::string>{upper, lower}));
    dialog.FavFolderBtnClick();
    QStringList captions;
    for (QAction* item : dialog.PopupMenu->actions()) {
        captions << (item->isSeparator() ? "-" : item->text());
    }
    dialog.PopupMenu->hide();
    // Two folders, a separator and two commands make five; mid(2) below skips the folders.
    EXPECT_EQ(captions.size(), 5);
    EXPECT_EQ(captions.mid(2).join("|"), "-|Add Current Folder To Favourite Folders|Clear Favourite Folders");

    command(1); // answered No
    EXPECT_TRUE(fs::exists(dialog.FavFoldersFile));
    EXPECT_EQ(messages.Texts().back(), "Clear Favourite Folders list?");
    // Takes over from the fixture's recorder and answers Yes, so the same command now removes the
    // list file.
    MessageRecorder yes(true);
    command(1);
    EXPECT_FALSE(fs::exists(dialog.FavFoldersFile));
}

TEST_F(MediaDialogTest, WithoutAutoPlayASelectedWaveEnablesThePreviewAndPlaysNothing) {
    // Declared before the connection is made and destroyed after DSEDisconnect, so the driver
    // outlives the engine's use of it.
    TTestSoundDriverInstaller driver;
    ASSERT_EQ(DSEConnect(&SoundEngineClient, [](const TSoundEngineRequest&) {}), 0);
    const std::string folder = Folder("preview");
    const std::string song = Wav(folder, "song.wav");
    const std::string text = folder + "notes.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog lists the folder.
    std::ofstream(text) << "not audio";
    {
        // The inner block destroys the dialog and its player before the temporary files are
        // checked and the engine client is disconnected.
        TOpenMediaDialog dialog;
        dialog.setDirectory(QString::fromStdString(folder));
        EXPECT_FALSE(dialog.Autplay->isChecked());
        Select(dialog, song);
        EXPECT_TRUE(dialog.PlayButton->isEnabled());
        EXPECT_TRUE(dialog.StopButton->isEnabled());
        EXPECT_FALSE(dialog.Player->Playing());
        dialog.show();
        dialog.resize(820, 460);
        sw::test::PictureOutputDir();
        dialog.grab().save(
            QString::fromStdString((sw::test::PictureOutputDir() / "open-media-dialog.png").string()));

        dialog.PlayButton->click();
        EXPECT_TRUE(dialog.Player->Playing());
        // Waits for 20 blocks beyond the present count, so output from before this point cannot
        // satisfy it.
        ASSERT_TRUE(CurrentTestSoundDriver()->Outputs->Device(0).WaitForBlocks(
            CurrentTestSoundDriver()->Outputs->Device(0).Blocks() + 20));
        EXPECT_GT(dialog.Player->FramesPlayed(), 0);
        dialog.StopButton->click();
        EXPECT_FALSE(dialog.Player->Playing());

        Select(dialog, text);
        EXPECT_FALSE(dialog.PlayButton->isEnabled());
        EXPECT_TRUE(messages.boxes.empty()) << "a file that cannot be played is not told";

        dialog.Autplay->click();
        // Read while the dialog is still open: the click itself stores the setting, without
        // waiting for the dialog to close.
        EXPECT_TRUE(IniReadBool("OPTIONS", "OPENMEDIA_AUTOPLAY", false));
        // The text file was the current entry, so choosing the song is a real change of selection
        // and starts playback.
        Select(dialog, song);
        EXPECT_TRUE(dialog.Player->Playing()) << "Auto Play plays each selected file";
        dialog.reject();
        EXPECT_FALSE(dialog.Player->Playing());
    }
    EXPECT_TRUE(fs::is_empty(gAudioTempDir) || !fs::exists(gAudioTempDir + "preview1.raw"));
    DSEDisconnect(&SoundEngineClient);
    // The client is a global; clearing it keeps stale connection data from later users.
    SoundEngineClient = {};
}

TEST_F(MediaDialogTest, TheDocumentsSaveAsAsksTheMediaSaveDialog) {
    const std::string folder = Folder("save");
    for (bool preview : {true, false}) {
        SetMediaPreviewEnabled(preview);
        InstallMediaSaveDialog(nullptr);
        bool sawPreview = false;
        // Registered before the blocking call below. Capturing locals by reference works because
        // the dialog is shown and closed within this pass of the loop.
        WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
            sawPreview = qobject_cast<TSaveMediaDialog*>(&dialog) != nullptr;
            EXPECT_TRUE(sawPreview || qobject_cast<TSaveXDialog*>(&dialog) != nullptr);
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            dialog.resize(820, 460);
            dialog.grab().save(
                QString::fromStdString((sw::test::PictureOutputDir() /
                                        (preview ? "save-media-dialog.png" : "save-dialog-second-build.png"))
                                           .string()));
            // The slot is protected in QFileDialog, so it is invoked by name. Queuing it lets this
            // callback return before the dialog closes.
            QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
        });
        TMediaSaveRequest request;
        request.Title = "Save As";
        request.FileName = folder + "out.wav";
        request.InitialDir = folder;
        request.Filter = "Wave Files(*.wav)|*.wav";
        request.DefaultExt = "wav";
        std::string chosen;
        ASSERT_TRUE(ShowMediaSaveDialog(request, chosen));
        EXPECT_EQ(chosen, folder + "out.wav");
        EXPECT_EQ(sawPreview, preview);
    }
    // Both settings are process-wide, so they are put back for the tests that follow.
    SetMediaPreviewEnabled(true);
    SetDocumentDialogHandler({});
}

TEST(FileDialogsTest, TheProgramsOpenAndSaveDialogsAreTheSideColumnDialogs) {
    const std::string folder = Folder("presets");
    std::ofstream(folder + "mine.fxp") << "x";
    InstallFileDialogs(nullptr);
    FileDialogRequest request;
    request.Title = "Open Preset";
    request.DefaultExt = "fxp";
    request.Filter = "VST Preset Files(*.fxp)|*.fxp";
    request.InitialDir = folder;
    request.FileMustExist = true;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_NE(qobject_cast<TOpenXDialog*>(&dialog), nullptr);
        EXPECT_EQ(qobject_cast<TSaveXDialog*>(&dialog), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Open Preset");
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        // The text before the bar in the request's filter becomes the dialog's name filter.
        // value(0) gives an empty string for an empty list, so the check fails without an
        // out-of-range access.
        EXPECT_TRUE(dialog.nameFilters().value(0).startsWith("VST Preset Files(*.fxp)"));
        dialog.resize(820, 460);
        dialog.grab().save(
            QString::fromStdString((sw::test::PictureOutputDir() / "open-preset-dialog.png").string()));
        dialog.selectFile(QString::fromStdString(folder + "mine.fxp"));
        QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    });
    std::string chosen;
    ASSERT_TRUE(OpenFileDialog(request, chosen));
    EXPECT_EQ(chosen, folder + "mine.fxp");

    // The request is reused, so InitialDir still points to the presets folder; "map" and "ccm"
    // therefore give map.ccm there.
    request.Title = "Save Controller Map...";
    request.DefaultExt = "ccm";
    request.Filter = "CC Maps(*.ccm)|*.ccm";
    request.FileName = "map";
    request.FileMustExist = false;
    request.OverwritePrompt = true;
    WhenModalShown<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_NE(qobject_cast<TSaveXDialog*>(&dialog), nullptr);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // Qt states this option in the negative: an overwrite prompt means that
        // DontConfirmOverwrite is off.
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    });
    ASSERT_TRUE(SaveFileDialog(request, chosen));
    EXPECT_EQ(chosen, folder + "map.ccm") << "the default extension is added";
    SetFileDialogHandler({});
}

} // namespace
