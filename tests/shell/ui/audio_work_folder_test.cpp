/*
 * Drives the choice of the audio work folder through a real QFileDialog and checks what reaches
 * the key store. Each test first arms PickWhenShown and then calls ChooseAudioWorkFolder, which
 * blocks until the armed answer closes the dialog. Where the folder does not exist, a
 * MessageRecorder answers the question that follows.
 */
#include "shell/ui/audio_work_folder.h"

#include "base/folders.h"
#include "platform/key_store.h"
#include "support/message_recorder.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"

#include <QFileDialog>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The folders of one test are not those of the next.
const bool kFreshFoldersForAudioWorkFolderTest = sw::test::ResetBeforeEveryTest(ForgetFolders);

// Picks Folder in the next folder dialog (Folder empty: cancels it); notes the start folder.
void PickWhenShown(const QString& folder, QString* startFolder) {
    // Captured by value, because the answer runs after PickWhenShown has returned; the string
    // behind startFolder must still live then, as the fixture's member does.
    WhenModalShown<QFileDialog>([=](QFileDialog& dialog) {
        *startFolder = dialog.directory().absolutePath();
        if (folder.isEmpty())
            return dialog.reject();
        // An existing folder is entered; a missing one is typed, and handed back as typed.
        if (QFileInfo(folder).isDir())
            dialog.setDirectory(folder);
        else
            dialog.selectFile(folder);
        // QFileDialog makes done protected, so it is called through QDialog. Calling it directly
        // also passes by the checks in QFileDialog::accept, which would stop at a missing folder.
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    });
}

class AudioWorkFolder : public testing::Test {
protected:
    void SetUp() override {
        InitAppPaths();
        SetAudioPaths();
    }
    // The default "none" tells a value that was never written from one that was stored.
    std::string Stored() const { return KeyStoreReadString(kAudioPathKey, kAudioPathValue, "none"); }
    QString start;
};

TEST_F(AudioWorkFolder, ChosenFolderIsRecordedAndCancelChangesNothing) {
    const auto chosen = sw::test::ScratchDir().string() + "/";
    PickWhenShown("", &start);
    ChooseAudioWorkFolder();
    EXPECT_EQ(Stored(), "none");
    // absolutePath gives no trailing slash, while gAudioWorkDir ends in one.
    EXPECT_EQ(start + "/", QString::fromStdString(gAudioWorkDir));

    PickWhenShown(QString::fromStdString(chosen), &start);
    ChooseAudioWorkFolder();
    EXPECT_EQ(Stored(), chosen);
    // The choice goes to the store alone; the folder in use stays the same within the running
    // session.
    EXPECT_EQ(gAudioWorkDir, gDataDir + "Work/Wave/");
}

TEST_F(AudioWorkFolder, AMissingFolderIsCreatedOnlyAfterYes) {
    const auto missing = sw::test::ScratchDir().string() + "/new audio";
    {
        MessageRecorder no(false);
        PickWhenShown(QString::fromStdString(missing), &start);
        ChooseAudioWorkFolder();
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_TRUE(no.boxes[0].starts_with("ask: The folder \"" + missing + "/\" does not exist."));
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(Stored(), "none");

    MessageRecorder yes(true);
    PickWhenShown(QString::fromStdString(missing), &start);
    ChooseAudioWorkFolder();
    EXPECT_TRUE(std::filesystem::is_directory(missing));
    // The folder was typed without a trailing slash and is stored with one.
    EXPECT_EQ(Stored(), missing + "/");
}

} // namespace
