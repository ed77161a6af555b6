// The two dialogs around a recording, reached through the documents' dialog seam.
#include <QApplication>
#include <QKeyEvent>
#include <filesystem>
#include <gtest/gtest.h>

#include "base/folders.h"
#include "base/help_command.h"
#include "base/ini_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_lists.h"
#include "dialog_fixture.h"
#include "document/document_dialogs.h"
#include "engine/record_sources.h"
#include "options/wave_options.h"
#include "shell/ui/parameter_dialogs.h"
#include "shell/ui/stop_record_dialog.h"
#include "shell/ui/wave_recording_dialog.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"

namespace {

// Sent straight to the dialog, whichever control has the focus, and handled before the call
// returns.
void Press(QWidget& dialog, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &event);
}

// Gives the list three sources, so the valid indexes are 0 to 2; the tests store and choose
// indexes against that range.
void AddThreeSources(TXRecordSources& list, void*) {
    for (const char* name : {"AUDIO IN: Desk - Stereo", "AUDIO IN: Desk - Left", "AUDIO IN: Desk - Right"})
        list.push_back({0, name, 0, kRecordSourceAudioIn});
}

// The source handlers, RecordSourceList and gWaveOptions are global, so they are emptied before
// and after each test to keep one test's sources out of the next. The options live strictly inside
// the base fixture's set-up and tear-down.
class RecordingDialogsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        gWaveOptions = std::make_unique<TVandraWaveOptions>();
        ClearRecordSourceHandlers();
        RecordSourceList.clear();
    }
    void TearDown() override {
        ClearRecordSourceHandlers();
        RecordSourceList.clear();
        gWaveOptions.reset();
        DialogTest::TearDown();
    }
};

TEST_F(RecordingDialogsTest, AStoredSourceBeyondTheListSelectsTheFirstAndRecordStoresTheChoices) {
    AddRecordSourceHandler(&AddThreeSources, nullptr);
    // Index 5 lies past the three sources, so the dialog must fall back to index 0. Bits is within
    // range and is kept: index 2 is the entry "16".
    IniWriteInteger("WaveRecording", "Source", 5);
    IniWriteInteger("WaveRecording", "Bits", 2);
    WhenModalShown<TModalForm_WaveRecording>([](TModalForm_WaveRecording& d) {
        EXPECT_EQ("Wave Recording", d.windowTitle());
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool));
        EXPECT_EQ(3, d.cmbxAudioSource->count());
        EXPECT_EQ(0, d.cmbxAudioSource->currentIndex());
        EXPECT_TRUE(d.cmbxAudioSource->isEnabled());
        EXPECT_EQ(24, d.cmbxAudioSource->maxVisibleItems());
        EXPECT_EQ("Same As Input Source", d.cmbxChannels->currentText());
        EXPECT_EQ("16", d.cmbxBits->currentText());
        EXPECT_FALSE(d.cbxNormalize->isVisible());
        EXPECT_TRUE(d.btnRecord->isEnabled());
        SavePicture(d, "wave_recording_dialog.png");
        // The click leaves the dialog open and notes its help context in helpContexts, which is
        // checked after the dialog has closed.
        d.btnHelp->Click();
        // Each choice differs from what the dialog opened with, so the values read back from the
        // ini below can only come from these lines. Return then accepts the dialog as the Record
        // button would.
        d.cmbxAudioSource->setCurrentIndex(2);
        d.cmbxChannels->setCurrentIndex(1);
        d.cmbxBits->setCurrentIndex(4);
        Press(d, Qt::Key_Return);
    });
    ASSERT_TRUE(ShowWaveRecordingDialog());
    EXPECT_EQ(2, IniReadInteger("WaveRecording", "Source", -1));
    EXPECT_EQ(1, IniReadInteger("WaveRecording", "Channels", -1));
    EXPECT_EQ(4, IniReadInteger("WaveRecording", "Bits", -1));
    EXPECT_EQ(std::vector<int>{TModalForm_WaveRecording::kHelpContext}, helpContexts);

    // Opened again, the dialog shows the stored source 2, which now fits the list. Bits is changed
    // to index 0 but Escape drops the change, so the ini still holds 4.
    WhenModalShown<TModalForm_WaveRecording>([](TModalForm_WaveRecording& d) {
        EXPECT_EQ(2, d.cmbxAudioSource->currentIndex());
        d.cmbxBits->setCurrentIndex(0);
        Press(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowWaveRecordingDialog());
    EXPECT_EQ(4, IniReadInteger("WaveRecording", "Bits", -1));
}

TEST_F(RecordingDialogsTest, WithoutSourcesTheDialogSaysSoAndCannotRecord) {
    // No handler is registered here, so even a plausible stored index has no source to point at.
    // The single entry in the list is the notice, not a source.
    IniWriteInteger("WaveRecording", "Source", 2);
    WhenModalShown<TModalForm_WaveRecording>([](TModalForm_WaveRecording& d) {
        ASSERT_EQ(1, d.cmbxAudioSource->count());
        EXPECT_EQ("NO AUDIO SOURCES AVAILABLE - CHECK SOUND DEVICES SETUP", d.cmbxAudioSource->currentText());
        EXPECT_FALSE(d.cmbxAudioSource->isEnabled());
        EXPECT_FALSE(d.btnRecord->isEnabled());
        SavePicture(d, "wave_recording_no_sources.png");
        // Return must not get round the disabled Record button: the dialog has to be still open
        // afterwards, and Cancel is what closes it.
        Press(d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        d.btnCancel->Click();
    });
    EXPECT_FALSE(ShowWaveRecordingDialog());
    // The stored source is 0 after this run although the dialog was cancelled, so the index 2 that
    // no longer fitted does not survive. The default of -1 would show a missing entry.
    EXPECT_EQ(0, IniReadInteger("WaveRecording", "Source", -1));
}

// Runs the dialog twice with the same changes, mode 1 to 2 and normalize off, first left by Escape
// and then by OK. Only the second run may reach the options, the ini and the caller's variable.
TEST_F(RecordingDialogsTest, RecordingCompleteStoresItsChoicesOnlyOnOk) {
    gWaveOptions->RecordMode = 1;
    WhenModalShown<TfrmStopRecord>([](TfrmStopRecord& d) {
        EXPECT_EQ("Recording Complete", d.windowTitle());
        EXPECT_TRUE(d.cbxNormalize->isChecked());
        EXPECT_EQ("Specifies to optimize the volume of the recording", d.cbxNormalize->toolTip());
        EXPECT_EQ(1, d.rgMode->ItemIndex());
        SavePicture(d, "recording_complete_dialog.png");
        d.rgMode->SetItemIndex(2);
        d.cbxNormalize->setChecked(false);
        Press(d, Qt::Key_Escape);
    });
    bool normalize = true;
    EXPECT_FALSE(ShowStopRecordDialog(normalize));
    EXPECT_EQ(1, gWaveOptions->RecordMode);
    // The fallback text comes back only when the entry does not exist, which shows that Escape
    // wrote nothing, not even the old value.
    EXPECT_EQ("unset", IniReadString("DONERECORD", "NORMALIZE", "unset"));

    WhenModalShown<TfrmStopRecord>([](TfrmStopRecord& d) {
        d.rgMode->SetItemIndex(2);
        d.cbxNormalize->setChecked(false);
        d.btnOk->Click();
    });
    ASSERT_TRUE(ShowStopRecordDialog(normalize));
    EXPECT_FALSE(normalize);
    EXPECT_EQ(2, gWaveOptions->RecordMode);
    // The default is true, so false can only be the value that OK stored.
    EXPECT_FALSE(IniReadBool("DONERECORD", "NORMALIZE", true));
}

} // namespace
