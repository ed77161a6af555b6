// The second build's editor windows belong to the frame: the window manager keeps them above it.
#include "program_fixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "document/wave_file_object.h"
#include "shell/ui/main_form.h"
#include "shell/ui/wave_editor_form.h"
#include "shims/ui/editor_window_list.h"
#include "support/test_env.h"
#include "support/x_input.h"
#include "support/xvfb_run.h"
#include "x_menu_clicks.h"
#include "x_window_stacking.h"

namespace {

// Empty when every window is shown and stacked above the frame (the window manager restacks
// after a click, so this is waited for); else which one is not.
std::string BelowTheFrame(const QWidget& frame, const std::vector<QWidget*>& windows) {
    std::string wrong;
    (void)QTest::qWaitFor(
        [&] {
            wrong.clear();
            const int below = ReadXWindowState(frame.winId()).Stacked;
            for (const QWidget* window : windows) {
                if (!window->isVisible() || ReadXWindowState(window->winId()).Stacked <= below) {
                    wrong += window->windowTitle().toStdString() + " is not above the frame. ";
                }
            }
            return wrong.empty();
        },
        2000);
    return wrong;
}

// Once the closed menu's place is painted over.
void SaveWholeScreen(const QWidget& frame, const std::string& name) {
    QTest::qWait(300);
    frame.screen()->grabWindow(0).save(
        QString::fromStdString((sw::test::PictureOutputDir() / (name + ".png")).string()));
}

// A click on the frame's menu brings the frame to the front, with the editor windows it owns above
// it and the active one still active; Window > Cascade leaves them there too. Each new window opened
// where Cascade puts it, apart from the ones before it.
TEST_F(ProgramTest, TheSecondBuildsEditorWindowsStayAboveTheFrameAndOpenApart) {
    RUN_ON_XCB_WITH_WINDOW_MANAGER();
    ASSERT_TRUE(Start(true));
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(QTest::qWaitFor([&frame] { return frame.frameGeometry().top() < frame.geometry().top(); }))
        << "the window manager has put its title bar around the frame";
    // Just below the frame's menu and tool bar, as the window manager has framed it.
    const auto place = [&frame](int index) {
        const QRect bars = frame.MenuAndToolbarArea();
        return TEditorWindowList::CascadePlace(QPoint(bars.left(), bars.bottom() + 1), index);
    };
    std::vector<QWidget*> windows;
    std::set<std::pair<int, int>> places;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        ASSERT_TRUE(frame.OpenFile(Wav(name)));
        QWidget* window = dynamic_cast<TAForm_WaveEditorMDI*>(Documents().back()->EditorWindow);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->pos(), place(int(windows.size()))) << name;
        places.insert({window->pos().x(), window->pos().y()});
        windows.push_back(window);
    }
    EXPECT_EQ(places.size(), 3u) << "three new documents open at three places";
    QWidget* active = frame.GetActiveEditorWindow();
    ASSERT_EQ(active, windows.back());

    ASSERT_TRUE(XOpenMenu(*frame.menuBar(), *frame.View1));
    sw::test::XPressChord({"Escape"});
    EXPECT_EQ(BelowTheFrame(frame, windows), "");
    EXPECT_EQ(frame.GetActiveEditorWindow(), active) << "the frame's menu still acts on the same window";
    SaveWholeScreen(frame, "second-build-after-menu-click");

    ASSERT_TRUE(XChoose(*frame.menuBar(), *frame.Window1, *frame.Cascade1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows[0]->pos() == place(0); }));
    EXPECT_EQ(BelowTheFrame(frame, windows), "");
    EXPECT_EQ(frame.GetActiveEditorWindow(), active);
    SaveWholeScreen(frame, "second-build-cascade-above-frame");
}

} // namespace
