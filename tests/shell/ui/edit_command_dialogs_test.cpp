// The fade and scale dialogs as the edit commands open them, answered by driving the dialogs.
#include <QApplication>
#include <QKeyEvent>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/track_bar.h"
#include "dialog_fixture.h"
#include "document/edit_commands.h"
#include "document/wave_file_object.h"
#include "engine/postback.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"
#include "shell/ui/fade_dialog.h"
#include "shell/ui/scale_dialog.h"
#include "support/modal_dialog.h"

namespace {

// A document of 100 mono 16-bit frames of 10000, all selected, with audio undo on.
class EditCommandDialogsTest : public DialogTest {
protected:
    // Writes a small wave file and opens it through the document's normal path. The folders, the
    // options and the postback window are all set up before the document is made.
    void SetUp() override {
        DialogTest::SetUp();
        gAppDir = gDataDir = sw::test::TestHome().string() + "/";
        gAudioTempDir = (sw::test::ScratchDir() / "temp").string() + "/";
        std::filesystem::remove_all(gAudioTempDir);
        std::filesystem::create_directories(gAudioTempDir);
        gWaveOptions = std::make_unique<TVandraWaveOptions>();
        gWaveOptions->PCMDirect = false;
        gWaveOptions->OfflineBits = 0;
        // The tests below look at the undo steps, which need this option.
        gWaveOptions->AudioUndoEnabled = true;
        InitPostbackWindow();
        WAVEFORMATEX format{};
        MakeWaveFormat(1, 44100, 16, format);
        TRiffHeader header;
        MakeRiffHeader(format, header);
        // 100 frames of one channel at 2 bytes each make 200 bytes of sound.
        SetRiffHeaderSizes(header, 200);
        const std::string name = gAudioTempDir + "in.wav";
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), kRiffHeaderSize);
        const std::vector<int16_t> samples(100, 10000);
        out.write(reinterpret_cast<const char*>(samples.data()), 200);
        // Closed here so that the buffered bytes are in the file before the document reads it.
        out.close();
        document = std::make_unique<TWaveFileObject>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on an
        // open document.
        ASSERT_TRUE(document->OpenFile(name));
        document->SelectAll();
    }
    void TearDown() override {
        // Taken down in the reverse order, so the document goes while the postback window and the
        // options still exist.
        document.reset();
        DonePostbackWindow();
        gWaveOptions.reset();
        DialogTest::TearDown();
    }
    // Reads one sample from the work copy, not from the file that was opened. With 2 bytes a
    // frame, frame 99 lies at byte 198.
    int16_t Frame(int64_t frame) {
        int16_t value = 0;
        document->Work.Stream()->ReadAt(frame * 2, &value, 2);
        return value;
    }

    std::unique_ptr<TWaveFileObject> document;
};

TEST_F(EditCommandDialogsTest, TheFadeCommandFadesByTheLevelsTheDialogWasGiven) {
    WhenModalShown<TAForm_Fade>([](TAForm_Fade& d) {
        // The button sets the levels and the Return key then confirms the dialog.
        d.btnFadeIn->Click();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&d, &enter);
    });
    TEditCommands(*document).FadeCommand();
    EXPECT_EQ(Frame(0), 0);
    // The ramp is divided by the 100 frames, not by the 99 steps between them: frame 99 gets 10000
    // * 99 / 100 = 9900, just short of the full level.
    EXPECT_EQ(Frame(99), 9900);
    EXPECT_TRUE(document->UndoManager->CanUndo());

    // A cancelled dialog must leave both the sound and the undo position as the first fade left
    // them.
    WhenModalShown<TAForm_Fade>([](TAForm_Fade& d) { d.btnCancel->Click(); });
    TEditCommands(*document).FadeCommand();
    EXPECT_EQ(Frame(99), 9900);
    EXPECT_EQ(document->UndoManager->Current, 0);
}

TEST_F(EditCommandDialogsTest, TheScaleCommandScalesAMonoDocumentByTheLeftBar) {
    WhenModalShown<TAForm_Scale>([](TAForm_Scale& d) {
        // These checks are EXPECT on purpose: an ASSERT would leave the lambda before the click on
        // OK, and the modal dialog would stay open.
        EXPECT_EQ("Scale waveform data", d.windowTitle());
        // A mono document has no right channel to set or to lock to the left one.
        EXPECT_FALSE(d.sbRChannel->isEnabled());
        EXPECT_FALSE(d.cbxLockLeftRight->isEnabled());
        // 500 halves the sound: 10000 becomes 5000.
        d.sbLChannel->setValue(500);
        d.btnOk->Click();
    });
    TEditCommands(*document).ScaleCommand();
    EXPECT_EQ(Frame(0), 5000);
    EXPECT_EQ(Frame(99), 5000);
    ASSERT_TRUE(document->UndoManager->Undo());
    EXPECT_EQ(Frame(50), 10000);
}

} // namespace
