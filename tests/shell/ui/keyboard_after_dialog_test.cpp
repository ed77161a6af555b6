// The keyboard after a dialog of the frame closed, with a window manager deciding where it goes
// and the user's clicks and keys made by the X server.
#include "program_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/progress.h"
#include "controls/ui/progress_dialog.h"
#include "controls/ui/quick_button_x.h"
#include "document/wave_file_object.h"
#include "platform/window_messages.h"
#include "plugin/audio_file_plugin.h"
#include "shell/ui/audio_file_fx_dialog.h"
#include "shell/ui/main_form.h"
#include "shell/ui/media_dialogs.h"
#include "shell/ui/parameter_dialogs.h"
#include "shell/ui/wave_editor_form.h"
#include "shell/ui/wave_editor_window.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"
#include "support/x_input.h"
#include "support/xvfb_run.h"
#include "x_menu_clicks.h"
#include "x_other_program.h"
#include "x_window_stacking.h"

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

// The window system has given the frame the keyboard, Qt has the frame active and the keyboard in
// the editor window, and the program is done with the work the last command started: building the
// wave's graphic data again shows the progress window, and a key pressed while that shows goes to
// it, as it would for a user.
bool SettledWithKeyboardInEditor(const TAAForm_WaveEditorMainForm& frame, const TAForm_WaveEditorMDI& editor,
                                 const TWaveFileObject& document) {
    return QTest::qWaitFor([&] {
        ProcessPostedMessages();
        const QWidget* focus = QApplication::focusWidget();
        const TdsProgress* progress = ProgressDialog();
        return !document.GraphicInvalid && (progress == nullptr || !progress->isVisible()) &&
               QApplication::activeWindow() == &frame && (focus == &editor || editor.isAncestorOf(focus)) &&
               ReadXWindowState(frame.winId()).HasFocus;
    });
}

// Opens the frame's menu with a click and clicks its item Caption, which the menu makes as it opens.
bool XChooseItem(TAAForm_WaveEditorMainForm& frame, QMenu& menu, const QString& caption) {
    if (!XOpenMenu(*frame.menuBar(), menu)) {
        return false;
    }
    for (QAction* action : menu.actions()) {
        if (action->text() == caption && action->isEnabled()) {
            XClickOn(menu, menu.actionGeometry(action).center());
            return true;
        }
    }
    return false;
}

// The program is done with the work a command started: no dialog, no progress window, the wave's
// graphic data built again.
bool WorkDone(const TWaveFileObject& document) {
    return QTest::qWaitFor([&] {
        ProcessPostedMessages();
        const TdsProgress* progress = ProgressDialog();
        return !document.GraphicInvalid && (progress == nullptr || !progress->isVisible()) &&
               QApplication::activeModalWidget() == nullptr;
    });
}

// The user goes to another program once the progress window shows: a click into the other
// program's window while the program works.
class TAwayWhileWorking {
public:
    explicit TAwayWhileWorking(const XOtherProgramWindow& other) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &other] {
            const TdsProgress* progress = ProgressDialog();
            if (progress == nullptr || !progress->isVisible()) {
                return;
            }
            timer_.stop();
            clicked_ = true;
            other.Click();
            went_ = QTest::qWaitFor([&other] { return other.HasKeyboard(); });
        });
        timer_.start(10);
    }
    // Whether the other program took the keyboard while the progress window showed.
    bool Went() const { return went_; }
    // Whether the user clicked there while the progress window showed.
    bool Clicked() const { return clicked_; }

private:
    QTimer timer_;
    bool clicked_ = false;
    bool went_ = false;
};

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

// Whether the progress window, since the last question, showed as long as it waits before it takes
// the keyboard: timed from its show to its hide, the span in which the window's own wait runs.
class TProgressShowings : public QObject {
public:
    explicit TProgressShowings(TdsProgress& progress) : progress_(progress) {
        progress.installEventFilter(this);
    }
    ~TProgressShowings() override { progress_.removeEventFilter(this); }

    bool ReachedTheKeyboardWait() {
        const bool reached = reached_ || (shown_ && Since(*shown_) >= TdsProgress::KeyboardWaitMs);
        reached_ = false;
        return reached;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            shown_ = std::chrono::steady_clock::now();
        } else if (event->type() == QEvent::Hide && shown_) {
            reached_ = reached_ || Since(*shown_) >= TdsProgress::KeyboardWaitMs;
            shown_.reset();
        }
        return false;
    }

private:
    static int64_t Since(std::chrono::steady_clock::time_point shown) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shown)
            .count();
    }

    TdsProgress& progress_;
    std::optional<std::chrono::steady_clock::time_point> shown_;
    bool reached_ = false;
};

// A short command shows the progress window and hides it again before the window would take the
// keyboard: the keyboard stays with the editor throughout. Moved to the progress window, it came
// back through the window manager's notices, which arrive late on a busy machine: keys the user
// pressed right after the command went to the hidden window, and a menu the user opened closed by
// itself. On a slow machine (a sanitizer build at load) a command now and then takes longer, and
// its progress window takes the keyboard as it should: such a command is a long one, and the keys
// after it wait until the keyboard is back in the editor. Where the keyboard goes from then on
// until the next command is not counted, for the notices of that command are still on their way.
TEST_F(ProgramTest, AShortCommandsProgressWindowLeavesTheKeyboardInTheEditor) {
    RUN_ON_XCB_WITH_WINDOW_MANAGER();
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    TWaveFileObject& document = ShowWithDocument("short.wav");
    auto& editor = *dynamic_cast<TAForm_WaveEditorMDI*>(document.EditorWindow);
    XClickOn(*editor.WaveWindow(), editor.WaveWindow()->rect().center());
    const int64_t frames = document.Info->FrameCount;
    ASSERT_TRUE(SettledWithKeyboardInEditor(frame, editor, document));
    ASSERT_NE(ProgressDialog(), nullptr);
    TProgressShowings showings(*ProgressDialog());
    std::vector<QString> keyboardWentTo;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &frame, [&](const QWindow* window) {
        if (window != nullptr && window != frame.windowHandle())
            keyboardWentTo.push_back(window->title());
    });
    // Ctrl+X and Ctrl+Z in turn, until six of them were short.
    int shortCommands = 0;
    for (int command = 0; shortCommands < 6 && command < 40; ++command) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(keyboardWentTo.empty())
            << "after a short command the keyboard went to " << keyboardWentTo.front().toStdString();
        const bool cut = command % 2 == 0;
        if (cut) {
            document.SetLoop(100, 1000);
            frame.RefreshMenus();
        }
        showings.ReachedTheKeyboardWait();
        sw::test::XPressChord({"Control_L", cut ? "x" : "z"});
        ASSERT_TRUE(FramesBecome(document, cut ? frames - 900 : frames))
            << (cut ? "Ctrl+X cut" : "Ctrl+Z undid the cut");
        ASSERT_TRUE(WorkDone(document));
        if (!showings.ReachedTheKeyboardWait()) {
            ++shortCommands;
            continue;
        }
        ASSERT_TRUE(SettledWithKeyboardInEditor(frame, editor, document));
        QTest::qWait(500);
        keyboardWentTo.clear();
    }
    ASSERT_EQ(shortCommands, 6) << "too few commands were short to tell";
    // Any notice of the window manager still on its way.
    QTest::qWait(500);
    EXPECT_TRUE(SettledWithKeyboardInEditor(frame, editor, document));
    EXPECT_TRUE(keyboardWentTo.empty())
        << "after a short command the keyboard went to " << keyboardWentTo.front().toStdString();
}

// A long task's progress window takes the keyboard once it has shown for a moment, so that Esc
// reaches it; a user who goes to another program after that keeps the keyboard there when the task
// ends.
TEST_F(ProgramTest, ALongTasksProgressWindowTakesTheKeyboardAfterAMomentAndLeavesItWhereTheUserWent) {
    RUN_ON_XCB_WITH_WINDOW_MANAGER();
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    TWaveFileObject& document = ShowWithDocument("long.wav");
    auto& editor = *dynamic_cast<TAForm_WaveEditorMDI*>(document.EditorWindow);
    XOtherProgramWindow other;
    ASSERT_TRUE(QTest::qWaitFor([&other] { return other.Shown(); }));
    XClickOn(*editor.WaveWindow(), editor.WaveWindow()->rect().center());
    ASSERT_TRUE(SettledWithKeyboardInEditor(frame, editor, document));
    const auto shown = std::chrono::steady_clock::now();
    ShowProgress(0, "Working", "A long task", "", 10);
    const TdsProgress& progress = *ProgressDialog();
    bool early = false;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        UpdateProgress(1, "");
        const bool taken = ReadXWindowState(progress.winId()).HasFocus;
        early = early || (taken && std::chrono::steady_clock::now() - shown < std::chrono::milliseconds(300));
        return taken;
    })) << "the progress window took the keyboard";
    EXPECT_FALSE(early) << "it took the keyboard as it appeared";
    other.Click();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        UpdateProgress(2, "");
        return other.HasKeyboard();
    }));
    HideProgress();
    QTest::qWait(1500);
    EXPECT_TRUE(other.HasKeyboard()) << "the other program still has the keyboard";
}

// Both builds: the second one's editor windows are top-level windows of their own.
class KeyboardOfAnotherProgramTest : public ProgramTest, public ::testing::WithParamInterface<bool> {};

// The user starts a long apply and a long save, goes to another program while each works and
// types there once it is done: the program never takes the keyboard back, whichever of its windows
// closed or showed meanwhile and in whatever order the window manager's notices came.
TEST_P(KeyboardOfAnotherProgramTest, StaysWithItAfterTheProgramsWorkEnds) {
    RUN_ON_XCB_WITH_WINDOW_MANAGER();
    InstallAudioFilePlugins();
    ASSERT_TRUE(Start(GetParam()));
    TAAForm_WaveEditorMainForm& frame = Frame();
    InstallMediaSaveDialog(&frame);
    InstallParameterDialogs();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(frame.OpenFile(Wav("long.wav", 60 * 44100)));
    TWaveFileObject& document = *frame.ActiveDocument();
    auto& editor = *dynamic_cast<TAForm_WaveEditorMDI*>(document.EditorWindow);
    ASSERT_TRUE(WorkDone(document));
    XOtherProgramWindow other;
    ASSERT_TRUE(QTest::qWaitFor([&other] { return other.Shown(); }));
    const auto intoTheEditor = [&] {
        XClickOn(*editor.WaveWindow(), editor.WaveWindow()->rect().center());
        return QTest::qWaitFor([&editor] { return editor.isAncestorOf(QApplication::focusWidget()); });
    };
    const auto keyStaysThere = [&](const std::string& key) {
        QTest::qWait(1500);
        EXPECT_TRUE(other.HasKeyboard()) << "the other program still has the keyboard";
        sw::test::XPressChord({key});
        EXPECT_TRUE(other.Received(key)) << "the key went to the other program";
    };

    ASSERT_TRUE(intoTheEditor());
    ASSERT_TRUE(XChooseItem(frame, *frame.miFX, "ChorusX"));
    ASSERT_TRUE(QTest::qWaitFor([&document] { return document.EffectLoaded(); }));
    document.SetLoop(0, document.Info->FrameCount);
    {
        SCOPED_TRACE("apply");
        TAwayWhileWorking away(other);
        WhenModalShown<TModalDialog_AudioFileFX>(
            [](TModalDialog_AudioFileFX& dialog) { dialog.btnOk->Click(); });
        ASSERT_TRUE(XChooseItem(frame, *frame.miFX, "Apply Effect..."));
        ASSERT_TRUE(QTest::qWaitFor([&document] { return !document.EffectLoaded(); }));
        ASSERT_EQ(sw::test::StopPendingModalWatches(), 0);
        ASSERT_EQ(UndoSteps(document), std::vector<std::string>{"Effects"});
        ASSERT_TRUE(WorkDone(document));
        ASSERT_TRUE(away.Went())
            << "the user went to the other program while the effect was applied; clicked " << away.Clicked();
        keyStaysThere("k");
    }
    {
        SCOPED_TRACE("save");
        ASSERT_TRUE(intoTheEditor());
        ASSERT_TRUE(WorkDone(document));
        TAwayWhileWorking away(other);
        const std::string saved = (sw::test::ScratchDir() / "saved.wav").string();
        SaveAsThroughTheMenu(frame, saved);
        ASSERT_TRUE(QTest::qWaitFor([&] { return document.Filename == saved; }));
        ASSERT_TRUE(WorkDone(document));
        ASSERT_EQ(sw::test::StopPendingModalWatches(), 0);
        ASSERT_TRUE(away.Went()) << "the user went to the other program while the file was saved; clicked "
                                 << away.Clicked();
        keyStaysThere("j");
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, KeyboardOfAnotherProgramTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Second" : "First"; });

} // namespace
