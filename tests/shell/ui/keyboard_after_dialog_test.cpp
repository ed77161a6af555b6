// The keyboard after a dialog of the frame closed, with a window manager deciding where it goes
// and the user's clicks and keys made by the X server.
#include "program_fixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <string>

#include "controls/ui/progress_dialog.h"
#include "document/wave_file_object.h"
#include "platform/window_messages.h"
#include "shell/ui/main_form.h"
#include "shell/ui/media_dialogs.h"
#include "shell/ui/wave_editor_form.h"
#include "shell/ui/wave_editor_window.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"
#include "support/x_input.h"
#include "support/xvfb_run.h"
#include "x_menu_clicks.h"

namespace fs = std::filesystem;

namespace {

// File, Save As... clicked in the frame's menu, the file dialog answered with the file.
void SaveAsThroughTheMenu(TAAForm_WaveEditorMainForm& frame, const std::string& file) {
    WhenModalShown<TSaveMediaDialog>([file](TSaveMediaDialog& dialog) {
        dialog.selectFile(QString::fromStdString(file));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    ASSERT_TRUE(XChoose(*frame.menuBar(), *frame.File1, *frame.SaveAs2));
}

// Qt has the frame active and the keyboard in the editor window, and the program is done with the
// work the last command started: building the wave's graphic data again shows the progress
// window, and a key pressed while that shows goes to it, as it would for a user.
bool SettledWithKeyboardInEditor(const TAAForm_WaveEditorMainForm& frame, const TAForm_WaveEditorMDI& editor,
                                 const TWaveFileObject& document) {
    return QTest::qWaitFor([&] {
        ProcessPostedMessages();
        const QWidget* focus = QApplication::focusWidget();
        const TdsProgress* progress = ProgressDialog();
        return !document.GraphicInvalid && (progress == nullptr || !progress->isVisible()) &&
               QApplication::activeWindow() == &frame && (focus == &editor || editor.isAncestorOf(focus));
    });
}

bool FramesBecome(TWaveFileObject& document, int64_t frames) {
    return QTest::qWaitFor([&] {
        ProcessPostedMessages();
        return document.Info->FrameCount == frames;
    });
}

// Saving shows the progress window, and the window manager's activation of it can arrive after it
// has closed: then a hidden window held the keyboard and Ctrl+Z did nothing, or Qt took no window
// for the active one while the window system had given the frame the keyboard, and the menus'
// keys did nothing. Each round cuts, saves under a new name and undoes the cut with the keys a
// user presses once the save is done, without a click in between.
TEST_F(ProgramTest, CtrlZRightAfterSaveAsUndoesTheEditBeforeIt) {
    RUN_ON_XCB_WITH_WINDOW_MANAGER();
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    InstallMediaSaveDialog(&frame);
    TWaveFileObject& document = ShowWithDocument("undo.wav");
    auto& editor = *dynamic_cast<TAForm_WaveEditorMDI*>(document.EditorWindow);
    XClickOn(*editor.WaveWindow(), editor.WaveWindow()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.isAncestorOf(QApplication::focusWidget()); }));
    const fs::path folder = sw::test::ScratchDir() / "saved";
    fs::create_directories(folder);
    const int64_t frames = document.Info->FrameCount;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        document.SetLoop(100, 1000);
        frame.RefreshMenus();
        ASSERT_TRUE(SettledWithKeyboardInEditor(frame, editor, document));
        sw::test::XPressChord({"Control_L", "x"});
        ASSERT_TRUE(FramesBecome(document, frames - 900));
        const std::string saved = (folder / ("round" + std::to_string(round) + ".wav")).string();
        SaveAsThroughTheMenu(frame, saved);
        ASSERT_TRUE(QTest::qWaitFor([&] { return document.Filename == saved; }));
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        ASSERT_EQ(sw::test::StopPendingModalWatches(), 0);
        ASSERT_TRUE(SettledWithKeyboardInEditor(frame, editor, document))
            << "the frame is active and the keyboard in the editor window once the save is done";
        sw::test::XPressChord({"Control_L", "z"});
        ASSERT_TRUE(FramesBecome(document, frames)) << "Ctrl+Z undid the cut";
    }
    EXPECT_TRUE(SettledWithKeyboardInEditor(frame, editor, document));
    // The wave is drawn again once its peaks are worked out anew.
    QTest::qWait(1000);
    ProcessPostedMessages();
    SavePicture(frame, "ctrl-z-after-save-as");
}

} // namespace
