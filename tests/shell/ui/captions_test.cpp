#include "program_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "document/wave_file_object.h"
#include "shell/ui/fade_dialog.h"
#include "shell/ui/main_form.h"
#include "shell/ui/startup_window.h"
#include "support/xvfb_run.h"
#include "x_window_caption.h"

namespace {

// The caption the platform shows; on xcb it is waited for, as Qt hands it to the server from its
// event loop.
std::string ShownCaption(const QWidget& window, const std::string& expected) {
    if (!sw::test::OnXcb())
        return window.windowHandle() != nullptr ? window.windowHandle()->title().toStdString()
                                                : "<no window>";
    QElapsedTimer waited;
    waited.start();
    std::string caption = XWindowCaption(window.winId());
    while (caption != expected && waited.elapsed() < 5000) {
        QApplication::processEvents();
        caption = XWindowCaption(window.winId());
    }
    return caption;
}

class CaptionsTest : public ProgramTest, public ::testing::WithParamInterface<bool> {};

// Every window the user sees carries exactly its own caption, in both builds: no application
// name appended by the window system's platform layer.
TEST_P(CaptionsTest, EveryCaptionIsExactlyTheWindowsOwn) {
    const bool second = GetParam();
    ASSERT_TRUE(Start(second));
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    EXPECT_EQ(ShownCaption(frame, kFrameCaption), kFrameCaption);
    ASSERT_TRUE(frame.OpenFile(Wav("caption.wav")));
    const std::string editMode = frame.ActiveDocument()->GetEditModeCaption();
    TAForm_Fade dialog(&frame);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(ShownCaption(frame, editMode), editMode);
    EXPECT_EQ(ShownCaption(dialog, "Fade"), "Fade");
    int windows = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        ++windows;
        const std::string own = window->windowTitle().toStdString();
        EXPECT_EQ(ShownCaption(*window, own), own) << window->objectName().toStdString();
    }
    // The frame and the dialog, and in the second build the editor window of its own.
    EXPECT_EQ(windows, second ? 3 : 2);
    if (!sw::test::OnXcb()) {
        const sw::test::XcbRun run = sw::test::RunThisTestOnXcb();
        EXPECT_EQ(run.Status, 0) << "on xcb:\n" << run.Output;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, CaptionsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Second" : "First"; });

} // namespace
