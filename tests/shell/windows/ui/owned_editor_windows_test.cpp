// The editor windows under a window manager: the second build's belong to the frame, which the
// window manager keeps them above; in both builds a new window opens apart from the open ones and
// another takes over when the active one closes.
#include "program_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/folders.h"
#include "document/wave_file_object.h"
#include "platform/window_messages.h"
#include "shell/ui/main_form.h"
#include "shell/ui/media_dialogs.h"
#include "shell/ui/module_startups.h"
#include "shell/ui/wave_editor_form.h"
#include "shims/editor_cascade.h"
#include "shims/ui/editor_window_list.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"
#include "support/title_bar_sight.h"
#include "support/x_input.h"
#include "support/xvfb_run.h"
#include "x_menu_clicks.h"
#include "x_other_program.h"
#include "x_window_caption.h"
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
    // The window manager gives each new window the keyboard as it appears: its notices of the
    // earlier ones can come after the last window was made, and the user waits for the last.
    QWidget* active = windows.back();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return frame.GetActiveEditorWindow() == active && ReadXWindowState(active->winId()).HasFocus;
    })) << "the last window opened is the active one";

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

TAForm_WaveEditorMDI& EditorOf(const TWaveFileObject& document) {
    auto* window = dynamic_cast<TAForm_WaveEditorMDI*>(document.EditorWindow);
    EXPECT_NE(window, nullptr);
    return *window;
}

// Each build in turn: the frame shown and framed by the window manager, a window per file opened.
class EditorWindowsTest : public ProgramTest {
protected:
    // False when the program did not start or a window did not show.
    bool StartShowing(bool second, std::initializer_list<const char*> names) {
        if (!Start(second)) {
            return false;
        }
        TAAForm_WaveEditorMainForm& frame = Frame();
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame) ||
            !QTest::qWaitFor([&frame] { return frame.frameGeometry().top() < frame.geometry().top(); })) {
            return false;
        }
        for (const char* name : names) {
            if (!frame.OpenFile(Wav(name)) || !QTest::qWaitForWindowExposed(&EditorOf(*Documents().back()))) {
                return false;
            }
        }
        return true;
    }

    void EndProgram() {
        ExitProgram();
        FinalizeProgram();
        ForgetFolders();
    }
};

// Where the user sees the document's window: the top left of its sub-window in the frame, or of the
// top-level window with the window manager's frame.
QPoint PlaceOf(const TWaveFileObject& document) {
    const QWidget& editor = EditorOf(document);
    const auto* sub = qobject_cast<const QMdiSubWindow*>(editor.parentWidget());
    return sub != nullptr ? sub->pos() : editor.pos();
}

// Empty when no two of the documents' windows are at one place of the cascade (less than a step
// apart both across and down), else which are.
std::string WindowsOverEachOther(const std::vector<TWaveFileObject*>& documents) {
    std::string wrong;
    for (size_t i = 0; i < documents.size(); ++i) {
        for (size_t j = i + 1; j < documents.size(); ++j) {
            const QPoint apart = PlaceOf(*documents[i]) - PlaceOf(*documents[j]);
            if (std::abs(apart.x()) < kCascadeStep && std::abs(apart.y()) < kCascadeStep) {
                wrong += documents[i]->Filename + " and " + documents[j]->Filename + " are at one place. ";
            }
        }
    }
    return wrong;
}

// In both builds each new window opens where it covers no open one, also at a place a closed window
// left between open ones.
TEST_F(EditorWindowsTest, ANewOneOpensWhereItCoversNoOpenOneInBothBuilds) {
    RUN_ON_XCB_WITH_WINDOW_MANAGER();
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "second build" : "first build");
        ASSERT_TRUE(StartShowing(second, {"a.wav", "b.wav", "c.wav"}));
        TAAForm_WaveEditorMainForm& frame = Frame();
        EXPECT_EQ(WindowsOverEachOther(Documents()), "");
        ASSERT_TRUE(frame.CloseDocument(*Documents()[1], true));
        ASSERT_TRUE(frame.OpenFile(Wav("d.wav")));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&EditorOf(*Documents().back())));
        EXPECT_EQ(WindowsOverEachOther(Documents()), "") << "opened after the second of three closed";
        SaveWholeScreen(frame, second ? "second-build-new-window-apart" : "first-build-new-window-apart");
        EndProgram();
    }
}

// Where a user can reach an editor window: the frame's MDI area (the sub-windows lie in its
// viewport), or the screen's available area for the second build's top-level windows.
QRect ReachableArea(TAAForm_WaveEditorMainForm& frame) {
    return frame.MdiArea != nullptr ? frame.MdiArea->viewport()->rect() : frame.screen()->availableGeometry();
}

// The whole window as the user sees it, and its title bar with the buttons on it: the sub-window
// with its title bar above the editor, or the top-level window in the window manager's frame.
struct SeenWindow {
    QRect Whole;
    QRect TitleBar;
};

SeenWindow SeenWindowOf(const TWaveFileObject& document) {
    const QWidget& editor = EditorOf(document);
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(editor.parentWidget())) {
        return {sub->geometry(), QRect(sub->pos(), QSize(sub->width(), editor.y()))};
    }
    const QRect outer = editor.frameGeometry();
    return {outer, QRect(outer.topLeft(), QSize(outer.width(), editor.geometry().top() - outer.top()))};
}

struct PlacesCase {
    const char* what;
    bool second;
    sw::test::XServerOptions screen;
    // The frame's size; its first size when empty.
    QSize frame;
};

void PrintTo(const PlacesCase& test, std::ostream* out) {
    *out << test.what;
}

// A test's name from its case: what the case is, with underscores for the dashes.
template <class Case> std::string TestNameOf(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.what;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class EditorWindowPlacesTest : public EditorWindowsTest, public testing::WithParamInterface<PlacesCase> {};

// Forty files opened one after another, none closed: each window opens with its title bar and its
// buttons in reach and wholly inside the area, made smaller where the area is too small, and no two
// at one place of the cascade while it has a free one.
TEST_P(EditorWindowPlacesTest, FortyNewWindowsOpenInReachAndApart) {
    const PlacesCase& test = GetParam();
    RUN_ON_XCB_WITH(test.screen);
    ASSERT_TRUE(StartShowing(test.second, {}));
    TAAForm_WaveEditorMainForm& frame = Frame();
    if (!test.frame.isEmpty()) {
        frame.resize(test.frame);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.size() == test.frame; }));
    }
    QApplication::processEvents();
    const QRect area = ReachableArea(frame);
    std::vector<int> titleBarOutside;
    std::vector<int> windowOutside;
    for (int i = 1; i <= 40; ++i) {
        ASSERT_TRUE(frame.OpenFile(Wav("file" + std::to_string(i) + ".wav", 441)));
        const TWaveFileObject& document = *Documents().back();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&EditorOf(document)));
        // The window manager has put its frame around a top-level window.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return test.second ? EditorOf(document).frameGeometry() != EditorOf(document).geometry() : true;
        }));
        const SeenWindow seen = SeenWindowOf(document);
        if (!area.contains(seen.TitleBar)) {
            titleBarOutside.push_back(i);
        }
        if (!area.contains(seen.Whole)) {
            windowOutside.push_back(i);
        }
    }
    EXPECT_EQ(titleBarOutside, std::vector<int>{}) << "of 40 opened in " << test.what;
    EXPECT_EQ(windowOutside, std::vector<int>{}) << "of 40 opened in " << test.what;
    EXPECT_EQ(WindowsOverEachOther(Documents()), "");
    SaveWholeScreen(frame, std::string("forty-editor-windows-") + test.what);
    EndProgram();
}

INSTANTIATE_TEST_SUITE_P(
    BothBuilds, EditorWindowPlacesTest,
    testing::Values(PlacesCase{"first-build-frame-800x560", false, {.WindowManager = true}, {}},
                    PlacesCase{"first-build-frame-1000x700", false, {.WindowManager = true}, {1000, 700}},
                    PlacesCase{"second-build-screen-800x800",
                               true,
                               {.Width = 800, .Height = 800, .WindowManager = true},
                               {}},
                    PlacesCase{"second-build-screen-1280x1024",
                               true,
                               {.Width = 1280, .Height = 1024, .WindowManager = true},
                               {}}),
    TestNameOf<PlacesCase>);

// The documents in the order their windows are stacked, the lowest first: the first build's
// sub-windows as the area stacks them, the second build's windows as the X server does.
std::vector<TWaveFileObject*> InStackingOrder(TAAForm_WaveEditorMainForm& frame,
                                              std::vector<TWaveFileObject*> documents) {
    const auto rank = [&frame](const TWaveFileObject* document) {
        const QWidget& editor = EditorOf(*document);
        if (frame.MdiArea != nullptr) {
            return int(frame.MdiArea->subWindowList(QMdiArea::StackingOrder)
                           .indexOf(qobject_cast<QMdiSubWindow*>(editor.parentWidget())));
        }
        return ReadXWindowState(editor.winId()).Stacked;
    };
    std::stable_sort(
        documents.begin(), documents.end(),
        [&rank](const TWaveFileObject* a, const TWaveFileObject* b) { return rank(a) < rank(b); });
    return documents;
}

// Where the close button of the sub-window's title bar lies in it.
QRect CloseButtonOf(const QMdiSubWindow& sub) {
    QStyleOptionTitleBar option;
    option.initFrom(&sub);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = sub.windowFlags();
    option.titleBarState = int(sub.windowState());
    option.rect = QRect(0, 0, sub.width(), sub.widget()->y());
    return sub.style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, &sub);
}

QMdiSubWindow& SubWindowOf(const TWaveFileObject& document) {
    return *qobject_cast<QMdiSubWindow*>(EditorOf(document).parentWidget());
}

// The middle of the close button at the right end of the title bar the window manager draws
// around the top-level window, on the screen.
QPoint WindowManagerCloseButton(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const int title = window.geometry().top() - outer.top();
    return {outer.right() - title / 2, outer.top() + title / 2};
}

// Files opened one after another, their windows as a user sees them.
class PlacesInSightTest : public EditorWindowsTest {
protected:
    static std::string FileName(int number) {
        return (number < 10 ? "f0" : "f") + std::to_string(number) + ".wav";
    }

    // Opens the file in the frame and waits until its window shows, framed by the window manager
    // when it is a top-level window; its document, or none.
    static TWaveFileObject* OpenShown(TAAForm_WaveEditorMainForm& frame, int number) {
        if (!frame.OpenFile(Wav(FileName(number), 441))) {
            return nullptr;
        }
        TWaveFileObject* document = Documents().back();
        QWidget& editor = EditorOf(*document);
        if (!QTest::qWaitForWindowExposed(&editor) || !QTest::qWaitFor([&] {
                return editor.isWindow() ? editor.frameGeometry() != editor.geometry() : true;
            })) {
            return nullptr;
        }
        return document;
    }

    // Empty once the title bar of the window of every document of Checked shows enough inside the
    // area in reach for the user to find it and click it, as the windows are stacked; else which
    // do not.
    static std::string TitleBarsHidden(TAAForm_WaveEditorMainForm& frame,
                                       const std::vector<TWaveFileObject*>& checked) {
        std::string hidden;
        // The window manager stacks a new top-level window a moment after it shows.
        (void)QTest::qWaitFor(
            [&] {
                hidden.clear();
                const std::vector<TWaveFileObject*> stacked = InStackingOrder(frame, Documents());
                std::vector<sw::test::StackedWindow> windows;
                for (const TWaveFileObject* document : stacked) {
                    const SeenWindow seen = SeenWindowOf(*document);
                    windows.push_back({seen.Whole, seen.TitleBar});
                }
                for (const int i : sw::test::TitleBarsOutOfSight(windows, ReachableArea(frame))) {
                    const TWaveFileObject* document = stacked[size_t(i - 1)];
                    if (std::find(checked.begin(), checked.end(), document) != checked.end()) {
                        hidden += std::filesystem::path(document->Filename).filename().string() + " ";
                    }
                }
                return hidden.empty();
            },
            2000);
        return hidden;
    }

    // Clicks the close button on the title bar of the document's window as a user does, that of
    // its sub-window or the window manager's, and waits until the document has closed; false when
    // it did not, or when the sub-window's button does not show there.
    static bool ClickCloseButton(const TWaveFileObject& document) {
        const QWidget& editor = EditorOf(document);
        QPoint at = WindowManagerCloseButton(editor);
        if (!editor.isWindow()) {
            QMdiSubWindow& sub = SubWindowOf(document);
            at = sub.mapToGlobal(CloseButtonOf(sub).center());
            if (QApplication::widgetAt(at) != &sub) {
                return false;
            }
        }
        sw::test::XClickAt(at.x(), at.y());
        return QTest::qWaitFor([&document] {
            ProcessPostedMessages();
            const std::vector<TWaveFileObject*> open = Documents();
            return std::find(open.begin(), open.end(), &document) == open.end();
        });
    }

    // Clicks the close button of each window in turn, the top one first; empty when every click
    // closed its window, else the window that did not close.
    static std::string CloseEachByItsButton(TAAForm_WaveEditorMainForm& frame) {
        while (!Documents().empty()) {
            // The window that becomes the active one as another closes comes to the front a
            // moment later under a window manager.
            (void)QTest::qWaitFor(
                [&frame] { return InStackingOrder(frame, Documents()).back() == frame.ActiveDocument(); },
                2000);
            const TWaveFileObject* top = InStackingOrder(frame, Documents()).back();
            if (!ClickCloseButton(*top)) {
                return top->Filename + " did not close by its close button";
            }
        }
        return "";
    }
};

struct ScreenCase {
    const char* what;
    bool second;
    int width;
    int height;
};

void PrintTo(const ScreenCase& test, std::ostream* out) {
    *out << test.what;
}

class TwelveEditorWindowsTest : public PlacesInSightTest, public testing::WithParamInterface<ScreenCase> {};

// Twelve files opened one after another with the frame at its first size: each window leaves in
// sight the title bars of those before it, and no two are at one place. A click on the close
// button of each window in turn, the top one first, closes it.
TEST_P(TwelveEditorWindowsTest, EachLeavesTheTitleBarsOfThoseBeforeItInSight) {
    const ScreenCase& test = GetParam();
    RUN_ON_XCB_WITH(
        (sw::test::XServerOptions{.Width = test.width, .Height = test.height, .WindowManager = true}));
    ASSERT_TRUE(StartShowing(test.second, {}));
    TAAForm_WaveEditorMainForm& frame = Frame();
    for (int i = 1; i <= 12; ++i) {
        ASSERT_NE(OpenShown(frame, i), nullptr) << FileName(i);
        EXPECT_EQ(TitleBarsHidden(frame, Documents()), "") << "once " << FileName(i) << " opened";
    }
    EXPECT_EQ(WindowsOverEachOther(Documents()), "");
    SaveWholeScreen(frame, std::string("twelve-editor-windows-") + test.what);
    EXPECT_EQ(CloseEachByItsButton(frame), "");
    EndProgram();
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, TwelveEditorWindowsTest,
                         testing::Values(ScreenCase{"first-build-screen-1280x1024", false, 1280, 1024},
                                         ScreenCase{"first-build-screen-1024x768", false, 1024, 768},
                                         ScreenCase{"second-build-screen-1280x1024", true, 1280, 1024},
                                         ScreenCase{"second-build-screen-1024x768", true, 1024, 768}),
                         TestNameOf<ScreenCase>);

// Scrolls the area as its scroll bars let a user until the close button of the document's window
// shows; false when it cannot be brought into sight.
bool ScrollToCloseButton(QMdiArea& area, const TWaveFileObject& document) {
    const QMdiSubWindow& sub = SubWindowOf(document);
    const auto button = [&] {
        const QRect inSub = CloseButtonOf(sub);
        return QRect(sub.mapTo(area.viewport(), inSub.topLeft()), inSub.size());
    };
    const QRect view = area.viewport()->rect();
    const struct {
        QScrollBar* bar;
        int low, high, size;
    } axes[] = {{area.horizontalScrollBar(), button().left(), button().right(), view.width()},
                {area.verticalScrollBar(), button().top(), button().bottom(), view.height()}};
    for (const auto& axis : axes) {
        const int by = axis.low < 0 ? axis.low : std::max(0, axis.high - axis.size + 1);
        if (by != 0) {
            if (!axis.bar->isVisible()) {
                return false;
            }
            axis.bar->setValue(axis.bar->value() + by);
        }
    }
    QApplication::processEvents();
    return view.contains(button());
}

// Empty when every sub-window lies wholly inside the area's viewport and no scroll bar shows;
// else what does not.
std::string OutsideTheArea(TAAForm_WaveEditorMainForm& frame) {
    std::string outside;
    for (const QMdiSubWindow* sub : frame.MdiArea->subWindowList()) {
        if (sub->isVisible() && !frame.MdiArea->viewport()->rect().contains(sub->geometry())) {
            outside += sub->windowTitle().toStdString() + " ";
        }
    }
    if (frame.MdiArea->horizontalScrollBar()->isVisible() ||
        frame.MdiArea->verticalScrollBar()->isVisible()) {
        outside += "the area shows scroll bars";
    }
    return outside;
}

class SmallerFrameTest : public PlacesInSightTest, public testing::WithParamInterface<ScreenCase> {};

// Twelve files open in the first build's frame at its first size, the frame then made 600 x 400:
// the area scrolls to every window's close button, and a click there closes it. Window > Cascade
// then puts every window wholly inside the area; five files opened after that open apart, each
// leaving the title bars of the new ones before it in sight; and a click on the close button of
// each window in turn, the top one first, closes it.
TEST_P(SmallerFrameTest, EveryEditorStaysInReachAndCascadeFitsThemIntoTheArea) {
    const ScreenCase& test = GetParam();
    RUN_ON_XCB_WITH(
        (sw::test::XServerOptions{.Width = test.width, .Height = test.height, .WindowManager = true}));
    ASSERT_TRUE(StartShowing(false, {}));
    TAAForm_WaveEditorMainForm& frame = Frame();
    for (int i = 1; i <= 12; ++i) {
        ASSERT_NE(OpenShown(frame, i), nullptr);
    }
    frame.resize(600, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.size() == QSize(600, 400); }));
    QApplication::processEvents();
    SaveWholeScreen(frame, std::string("smaller-frame-") + test.what);
    for (const TWaveFileObject* document : Documents()) {
        EXPECT_TRUE(ScrollToCloseButton(*frame.MdiArea, *document)) << document->Filename;
    }
    TWaveFileObject* last = Documents().back();
    ASSERT_TRUE(ScrollToCloseButton(*frame.MdiArea, *last));
    EXPECT_TRUE(ClickCloseButton(*last)) << "the close button of the last window, scrolled to";

    ASSERT_TRUE(XChoose(*frame.menuBar(), *frame.Window1, *frame.Cascade1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return OutsideTheArea(frame).empty(); })) << OutsideTheArea(frame);
    EXPECT_EQ(WindowsOverEachOther(Documents()), "");
    SaveWholeScreen(frame, std::string("smaller-frame-cascade-") + test.what);

    std::vector<TWaveFileObject*> opened;
    for (int i = 13; i <= 17; ++i) {
        opened.push_back(OpenShown(frame, i));
        ASSERT_NE(opened.back(), nullptr);
        EXPECT_EQ(OutsideTheArea(frame), "") << "once " << FileName(i) << " opened";
        EXPECT_EQ(TitleBarsHidden(frame, opened), "") << "once " << FileName(i) << " opened";
    }
    EXPECT_EQ(WindowsOverEachOther(Documents()), "");
    SaveWholeScreen(frame, std::string("smaller-frame-five-more-") + test.what);

    EXPECT_EQ(CloseEachByItsButton(frame), "");
    EndProgram();
}

INSTANTIATE_TEST_SUITE_P(FirstBuild, SmallerFrameTest,
                         testing::Values(ScreenCase{"screen-1280x1024", false, 1280, 1024},
                                         ScreenCase{"screen-1024x768", false, 1024, 768}),
                         TestNameOf<ScreenCase>);

// Empty once the document's window is the active one as a user sees it: the frame's caption
// names it, its menus are there to use, and its window has the keyboard; else what is not so.
std::string ActiveIs(TAAForm_WaveEditorMainForm& frame, const TWaveFileObject& document) {
    std::string wrong;
    (void)QTest::qWaitFor(
        [&] {
            ProcessPostedMessages();
            wrong.clear();
            if (frame.ActiveDocument() != &document) {
                wrong += "another document is the active one. ";
            }
            const std::string caption = XWindowCaption(frame.winId());
            if (caption != document.GetEditModeCaption()) {
                wrong += "the frame's caption is " + caption + ". ";
            }
            for (const QMenu* menu : {frame.Edit1, frame.Window1}) {
                if (!menu->menuAction()->isEnabled()) {
                    wrong += menu->objectName().toStdString() + " is greyed. ";
                }
            }
            if (QApplication::activeWindow() != EditorOf(document).window()) {
                wrong += "its window has not the keyboard. ";
            }
            return wrong.empty();
        },
        3000);
    return wrong;
}

// A click on the document's item of the frame's Wave menu, which brings its window to the front.
void ChooseInWaveMenu(TAAForm_WaveEditorMainForm& frame, const TWaveFileObject& document) {
    ASSERT_TRUE(XOpenMenu(*frame.menuBar(), *frame.Wave1));
    const QString name = QString::fromStdString(std::filesystem::path(document.Filename).filename().string());
    for (QAction* item : frame.Wave1->actions()) {
        if (item->text() == name) {
            XClickOn(*frame.Wave1, frame.Wave1->actionGeometry(item).center());
            ASSERT_EQ(ActiveIs(frame, document), "");
            return;
        }
    }
    FAIL() << "no item for " << document.Filename;
}

// Closing the active window, by File > Close or (second build) through the window manager, leaves
// the window used last before it active, not the one opened last, nor none.
TEST_F(EditorWindowsTest, ClosingTheActiveOneActivatesTheOneUsedLastInBothBuilds) {
    RUN_ON_XCB_WITH_WINDOW_MANAGER();
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "second build" : "first build");
        ASSERT_TRUE(StartShowing(second, {"a.wav", "b.wav", "c.wav", "d.wav"}));
        TAAForm_WaveEditorMainForm& frame = Frame();
        const std::vector<TWaveFileObject*> opened = Documents();
        ASSERT_NO_FATAL_FAILURE(ChooseInWaveMenu(frame, *opened[1]));
        ASSERT_NO_FATAL_FAILURE(ChooseInWaveMenu(frame, *opened[3]));
        ASSERT_TRUE(XChoose(*frame.menuBar(), *frame.File1, *frame.Close1));
        EXPECT_EQ(ActiveIs(frame, *opened[1]), "") << "after File > Close";
        EXPECT_EQ(Documents().size(), 3u);
        SaveWholeScreen(frame, second ? "second-build-after-close" : "first-build-after-close");

        ASSERT_NO_FATAL_FAILURE(ChooseInWaveMenu(frame, *opened[0]));
        ASSERT_NO_FATAL_FAILURE(ChooseInWaveMenu(frame, *opened[2]));
        if (second) {
            // As the close button of the window manager's title bar does.
            sw::test::XPressChord({"Alt_L", "F4"});
        } else {
            ASSERT_TRUE(XChoose(*frame.menuBar(), *frame.File1, *frame.Close1));
        }
        EXPECT_EQ(ActiveIs(frame, *opened[0]), "") << "after the second close";
        EXPECT_EQ(Documents(), (std::vector<TWaveFileObject*>{opened[0], opened[1]}));
        EndProgram();
    }
}

// The active window going while another program has the keyboard (a long save before the close
// ended after the user went there) leaves the keyboard where it is: the window used last becomes
// the active one without taking it.
TEST_F(EditorWindowsTest, ClosingTheActiveOneLeavesTheKeyboardWithAnotherProgramInBothBuilds) {
    RUN_ON_XCB_WITH_WINDOW_MANAGER();
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "second build" : "first build");
        ASSERT_TRUE(StartShowing(second, {"a.wav", "b.wav"}));
        TAAForm_WaveEditorMainForm& frame = Frame();
        const std::vector<TWaveFileObject*> opened = Documents();
        XOtherProgramWindow other;
        ASSERT_TRUE(QTest::qWaitFor([&other] { return other.Shown(); }));
        other.Click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&other] { return other.HasKeyboard() && QApplication::activeWindow() == nullptr; }));
        ASSERT_TRUE(frame.CloseDocument(*opened[1], true));
        // Long enough for the window manager to answer any activation the program asked for.
        QTest::qWait(1000);
        ProcessPostedMessages();
        EXPECT_TRUE(other.HasKeyboard());
        EXPECT_EQ(frame.ActiveDocument(), opened[0]);
        SaveWholeScreen(frame, second ? "second-build-close-keyboard-elsewhere"
                                      : "first-build-close-keyboard-elsewhere");
        EndProgram();
    }
}

// Whether the area draws the sub-window's title bar as that of its active window: in the
// highlight colour, where the others are grey.
bool TitleBarDrawnActive(QMdiSubWindow& sub) {
    const int height = sub.widget()->y();
    const QColor shown = sub.grab(QRect(0, 0, sub.width(), height)).toImage().pixelColor(40, height / 2);
    const QColor highlight = sub.palette().color(QPalette::Active, QPalette::Highlight);
    return std::abs(shown.red() - highlight.red()) + std::abs(shown.green() - highlight.green()) +
               std::abs(shown.blue() - highlight.blue()) <
           60;
}

// Empty once the first build's area has the document's sub-window as its active one, draws it so
// and no other, and the keyboard is in it; else what is not so.
std::string DrawnActiveInArea(TAAForm_WaveEditorMainForm& frame, const TWaveFileObject& document) {
    std::string wrong;
    (void)QTest::qWaitFor(
        [&] {
            wrong.clear();
            const auto* own = qobject_cast<QMdiSubWindow*>(EditorOf(document).parentWidget());
            if (frame.MdiArea->activeSubWindow() != own) {
                wrong += "another sub-window is the area's active one. ";
            }
            for (QMdiSubWindow* sub : frame.MdiArea->subWindowList()) {
                if (TitleBarDrawnActive(*sub) != (sub == own)) {
                    wrong += sub->windowTitle().toStdString() + (sub == own ? " is not" : " is") +
                             " drawn active. ";
                }
            }
            const QWidget* focus = QApplication::focusWidget();
            if (focus == nullptr || (focus != own && !own->isAncestorOf(focus))) {
                wrong += "the keyboard is not in it. ";
            }
            return wrong.empty();
        },
        3000);
    return wrong;
}

// File > Open disables the frame while it opens the chosen files: the window of the file opened
// last is drawn active once the dialog has gone, not the one that was active before.
TEST_F(EditorWindowsTest, AWindowOpenedThroughFileOpenIsDrawnActiveInTheFirstBuild) {
    RUN_ON_XCB_WITH_WINDOW_MANAGER();
    ASSERT_TRUE(StartShowing(false, {"a.wav", "b.wav", "c.wav"}));
    TAAForm_WaveEditorMainForm& frame = Frame();
    ASSERT_EQ(DrawnActiveInArea(frame, *Documents().back()), "");
    Wav("d.wav");
    WhenModalShown<TXOpenDialog>([](TXOpenDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(sw::test::ScratchDir().string()));
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("d.wav");
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        sw::test::XPressChord({"Return"});
    });
    ASSERT_TRUE(XChoose(*frame.menuBar(), *frame.File1, *frame.Open1));
    ASSERT_TRUE(QTest::qWaitFor([] { return Documents().size() == 4; }));
    EXPECT_EQ(sw::test::StopPendingModalWatches(), 0);
    EXPECT_EQ(DrawnActiveInArea(frame, *Documents().back()), "");
    EXPECT_EQ(ActiveIs(frame, *Documents().back()), "");
    SaveWholeScreen(frame, "first-build-opened-through-file-open");
    EndProgram();
}

// Empty once the window manager draws the document's window as the active one and it has the
// keyboard, as the frame's caption says; else what is not so.
std::string ShownActive(TAAForm_WaveEditorMainForm& frame, const TWaveFileObject& document) {
    std::string wrong;
    (void)QTest::qWaitFor(
        [&] {
            ProcessPostedMessages();
            wrong.clear();
            const XWindowState shown = ReadXWindowState(EditorOf(document).winId());
            if (!shown.ShownActive) {
                wrong += "the window manager draws another window active. ";
            }
            if (ReadXWindowState(frame.winId()).ShownActive) {
                wrong += "the window manager draws the frame active. ";
            }
            if (!shown.HasFocus) {
                wrong += "the X server's keyboard focus is elsewhere. ";
            }
            return wrong.empty();
        },
        3000);
    return wrong + ActiveIs(frame, document);
}

// The active top-level window of a changed document closed through the window manager, by Alt+F4
// or by the close button of its title bar, and No to the save question: the window used last
// before it is drawn active and has the keyboard, as after File > Close.
TEST_F(EditorWindowsTest, AfterTheSaveQuestionOfAWindowClosedByTheWindowManagerTheNextIsDrawnActive) {
    RUN_ON_XCB_WITH_WINDOW_MANAGER();
    ASSERT_TRUE(StartAsProgram(true));
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
        ASSERT_TRUE(frame.OpenFile(Wav(name)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&EditorOf(*Documents().back())));
    }
    const std::vector<TWaveFileObject*> opened = Documents();
    const struct {
        bool byButton;
        TWaveFileObject* usedBefore;
        TWaveFileObject* closing;
    } closes[] = {{false, opened[1], opened[3]}, {true, opened[0], opened[2]}};
    for (const auto& close : closes) {
        SCOPED_TRACE(close.byButton ? "the title bar's close button" : "Alt+F4");
        ASSERT_NO_FATAL_FAILURE(ChooseInWaveMenu(frame, *close.usedBefore));
        ASSERT_NO_FATAL_FAILURE(ChooseInWaveMenu(frame, *close.closing));
        ASSERT_EQ(ShownActive(frame, *close.closing), "");
        close.closing->SetModified(true);
        WhenModalShown<QMessageBox>([](QMessageBox& box) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
            const QWidget& no = *box.button(QMessageBox::No);
            XClickOn(no, no.rect().center());
        });
        if (close.byButton) {
            const QPoint button = WindowManagerCloseButton(EditorOf(*close.closing));
            sw::test::XClickAt(button.x(), button.y());
        } else {
            sw::test::XPressChord({"Alt_L", "F4"});
        }
        const size_t left = Documents().size() - 1;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            ProcessPostedMessages();
            return Documents().size() == left;
        }));
        EXPECT_EQ(sw::test::StopPendingModalWatches(), 0);
        EXPECT_EQ(ShownActive(frame, *close.usedBefore), "");
        SaveWholeScreen(frame, close.byButton ? "second-build-after-close-button-and-no"
                                              : "second-build-after-alt-f4-and-no");
    }
    EndProgram();
}

} // namespace
