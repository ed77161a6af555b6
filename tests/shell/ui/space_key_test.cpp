/*
 * Drives the program's main window from end to end: it opens a WAV file, clicks in the waveform
 * and presses Space through the window, then reads the document's play state and the Play button.
 */
#include "program_fixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWindow>

#include "controls/ui/speed_button_x.h"
#include "document/wave_file_object.h"
#include "shell/ui/main_form.h"
#include "shell/ui/startup_window.h"
#include "shell/ui/wave_editor_form.h"
#include "shell/ui/wave_editor_panel.h"
#include "shell/ui/wave_editor_window.h"

namespace {

// Space, pressed as a user's key after a click in the waveform, plays from the clicked position
// as Play does, and stops again.
TEST_F(ProgramTest, SpacePlaysFromTheClickedPositionAndStopsAgain) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenFile(Wav("space.wav", 441000)));
    TWaveFileObject& document = *frame.ActiveDocument();
    auto& editor = *static_cast<TAForm_WaveEditorMDI*>(frame.MdiArea->subWindowList().front()->widget());
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Mode 3 is set first so that the mode 0 found after the key press must come from Space
    // itself.
    document.SetPlayMode(3);
    auto* panel = editor.WaveWindow()->findChild<TWaveEditorPanel*>();
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 30));
    const int64_t clicked = document.PlayPosition;
    ASSERT_GT(clicked, 0);
    // The key goes to the window, not to a widget, so Qt routes it by focus and short cuts as it
    // would a user's key.
    QTest::keyClick(frame.windowHandle(), Qt::Key_Space);
    EXPECT_TRUE(document.Playing);
    EXPECT_EQ(0, document.PlayMode);
    // At least, not equal: playback may already have moved the position.
    EXPECT_GE(document.PlayPosition, clicked) << "from where the user clicked";
    EXPECT_TRUE(editor.Button("btnPlay")->ButtonOn());
    QTest::keyClick(frame.windowHandle(), Qt::Key_Space);
    EXPECT_FALSE(document.Playing);
    EXPECT_FALSE(editor.Button("btnPlay")->ButtonOn());
}

} // namespace
