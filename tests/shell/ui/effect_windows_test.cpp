#include "program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "base/audio_files_history.h"
#include "base/file_dialogs.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "document/wave_file_object.h"
#include "platform/qt_message_pump.h"
#include "platform/thread_times.h"
#include "plugin/audio_file_plugin.h"
#include "plugin/ui/internal_plugin_window.h"
#include "shell/ui/main_form.h"
#include "shell/ui/program_services.h"
#include "support/lsp_plugins.h"
#include "support/test_env.h"
#include "support/x_input.h"
#include "support/x_window_tree.h"
#include "support/xvfb_run.h"
#include "vsthost/ui/vst_plugin_window.h"
#include "vsthost/vst_effect_files.h"
#include "vsthost/vst_probe_child.h"
#include "x_menu_clicks.h"

namespace fs = std::filesystem;

namespace {

// A document's effect chosen from the frame's Effects menu, loaded by the program's own effect
// loader from a real plug-in file and shown in the real VST window. The editor is another
// client's window inside ours, so the cases run under Xvfb with Qt on xcb.
class EffectWindowsTest : public ProgramTest {
protected:
    // The loader and windows the program installs; the fixture's snapshot puts the seams back.
    TWaveFileObject& OpenDocument() {
        SetVstProbeProgram(SW_VST_PROBE_PROGRAM);
        InstallAudioFilePlugins();
        InstallVstEffectFiles();
        InstallVstPluginWindows();
        InstallPluginWindows();
        InstallPluginEditors();
        EXPECT_TRUE(Start());
        return ShowWithDocument("effect.wav");
    }

    // The item at Path of the Effects menu as the frame builds it for the active document.
    QAction* EffectsItem(const std::vector<QString>& path) { return MenuItem(*Frame().miFX, path); }

    // "Load VST..." answered with Library in the open dialog.
    void LoadVst(const std::string& library) {
        SetFileDialogHandler({[library](const FileDialogRequest&, std::string& chosen) {
                                  chosen = library;
                                  return true;
                              },
                              {}});
        QAction* load = EffectsItem({"VST", "Load VST..."});
        ASSERT_NE(load, nullptr);
        ASSERT_TRUE(load->isEnabled());
        load->trigger();
        ProcessPostedMessages();
    }

    static TAForm_VSTPlugin* EffectWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TAForm_VSTPlugin*>(widget); window && window->isVisible()) {
                return window;
            }
        }
        return nullptr;
    }

    // What the X server shows of the frame and the effect window together, the plug-in's own
    // editor included (Qt's own grab leaves out what another client draws).
    void SaveScreenPicture(QWidget& effectWindow, const std::string& name) {
        effectWindow.repaint();
        QApplication::processEvents();
        const QRect area = Frame().frameGeometry().united(effectWindow.frameGeometry());
        const QPixmap shown =
            Frame().screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        const fs::path path = sw::test::PictureOutputDir() / (name + ".png");
        EXPECT_TRUE(shown.save(QString::fromStdString(path.string()))) << path;
    }

    static std::string PrevEffect() { return IniReadString("SonwikOptionsFXOPTIONS", "PREVEFFECT", ""); }

    // A copy of the test plug-in of its own, so that each case is probed afresh.
    static std::string TestPlugin(const std::string& name) {
        const fs::path file = sw::test::ScratchDir() / "vst" / (name + ".so");
        fs::create_directories(file.parent_path());
        fs::copy_file(SW_TEST_VST_PLUGIN, file, fs::copy_options::overwrite_existing);
        return file.string();
    }
};

// A built-in effect chosen in the Effects menu opens in its own window, which stays above the
// document; closing it unloads the effect.
TEST_F(EffectWindowsTest, ABuiltInEffectOpensInItsWindowAndClosingItUnloadsIt) {
    TWaveFileObject& document = OpenDocument();
    QAction* reverb = EffectsItem({"Reverb", "Reverb2"});
    ASSERT_NE(reverb, nullptr);
    reverb->trigger();
    ProcessPostedMessages();
    ASSERT_TRUE(document.EffectLoaded());
    TAForm_InternalPlugin* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = dynamic_cast<TAForm_InternalPlugin*>(widget); found && found->isVisible()) {
            window = found;
        }
    }
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().endsWith("(Native Plugin)")) << window->windowTitle().toStdString();
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->parentWidget(), nullptr);
    SavePicture(*window, "document-builtin-effect-window");
    EXPECT_TRUE(EffectsItem({"Apply Effect..."})->isEnabled());

    window->close();
    ProcessPostedMessages();
    EXPECT_FALSE(document.EffectLoaded());
    EXPECT_FALSE(EffectsItem({"Apply Effect..."})->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(messages.boxes, std::vector<std::string>{});
}

// Picks the test plug-in's variant for the libraries loaded while it lives, probe children
// included.
struct Variant {
    explicit Variant(const char* name) { setenv("SW_TEST_VST_VARIANT", name, 1); }
    ~Variant() { unsetenv("SW_TEST_VST_VARIANT"); }
};

// Only an effect with an editor stays loaded; an instrument and an effect without an editor are
// refused with their messages and leave the document without a loader.
TEST_F(EffectWindowsTest, LoadVstKeepsOnlyEffectsWithAnEditor) {
    RUN_ON_XCB();
    TWaveFileObject& document = OpenDocument();
    struct Case {
        const char* variant;
        bool loaded;
        std::vector<std::string> boxes;
        bool remembered; // PREVEFFECT names it
    };
    const Case cases[] = {
        {"instrument",
         false,
         {"info: That plugin is a synth or instrument. Please load an effect plugin."},
         false},
        {"noeditor",
         false,
         {"info: That plugin has no editor window. Only plugins with editor windows are supported."},
         true},
        {"edit200", true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const Variant variant(c.variant);
        const std::string library = TestPlugin(c.variant);
        const std::string before = PrevEffect();
        messages.boxes.clear();
        LoadVst(library);
        EXPECT_EQ(messages.boxes, c.boxes);
        EXPECT_EQ(document.EffectLoaded(), c.loaded);
        EXPECT_EQ(document.EffectLoader != nullptr, c.loaded) << "no loader is left without an effect";
        EXPECT_EQ(EffectWindow() != nullptr, c.loaded);
        EXPECT_EQ(PrevEffect(), c.remembered ? library : before);
        EXPECT_EQ(IniReadString("PATHS", "BROWSEVSTPLUGINPATH", ""),
                  fs::path(library).parent_path().string() + "/");
        TAudioFilesHistory history;
        history.LoadFromFile(gVSTFXHistoryFile);
        ASSERT_FALSE(history.Entries.empty());
        EXPECT_EQ(history.Entries.front(), library);
    }
    QAction* apply = EffectsItem({"Apply Effect..."});
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(apply->isEnabled());

    // Closing the window unloads the effect, once.
    TAForm_VSTPlugin* window = EffectWindow();
    ASSERT_NE(window, nullptr);
    window->close();
    ProcessPostedMessages();
    EXPECT_FALSE(document.EffectLoaded());
    EXPECT_EQ(document.EffectLoader, nullptr);
    EXPECT_FALSE(EffectsItem({"Apply Effect..."})->isEnabled());
    EXPECT_EQ(messages.boxes, std::vector<std::string>{});
}

// An LSP effect's own editor in the VST window over its document: it idles with the document's
// timer and closes without a word.
TEST_F(EffectWindowsTest, AnLspEffectShowsItsEditorOverItsDocument) {
    const std::string compressor = sw::test::kLspPluginsDir + "/compressor-stereo.so";
    if (!fs::exists(compressor)) {
        GTEST_SKIP() << "lsp-plugins-vst is installed by scripts/setup";
    }
    RUN_ON_XCB();
    ASSERT_EQ(sw::test::KeepLspCoreLoaded(), "");
    // The program's own delivery of posted messages: the effect idles on the document's timer
    // and its window's close reaches the document as the event loop turns.
    const QtMessagePump pump;
    TWaveFileObject& document = OpenDocument();
    LoadVst(compressor);
    ASSERT_TRUE(document.EffectLoaded());
    TAForm_VSTPlugin* window = EffectWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_GT(window->Frame->width(), 377);
    QTest::qWait(2000);
    EXPECT_EQ(sw::test::ForeignWindowInside(window->Frame->winId(), window->Frame->width(),
                                            window->Frame->height()),
              "")
        << "the plug-in's own window is shown inside the frame";
    SaveScreenPicture(*window, "document-lsp-effect-window");
    EXPECT_EQ(messages.boxes, std::vector<std::string>{});

    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document.EffectLoaded(); }))
        << "closing the window frees the effect";
    EXPECT_EQ(EffectWindow(), nullptr);
    EXPECT_EQ(messages.boxes, std::vector<std::string>{});
}

// Waits until the threads that began after Before (a plug-in's own) have been near idle for a
// moment: in a span of 300 ms, they ran or waited to run for a processor 30 ms at most. False when
// they were still busy after a minute.
bool WaitUntilIdle(const TThreadTimes& before) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kSpan = std::chrono::milliseconds(300);
    constexpr std::int64_t kBusyNs = 30'000'000;
    const Clock::time_point end = Clock::now() + std::chrono::minutes(1);
    TThreadTimes last = ReadThreadTimes(getpid());
    while (Clock::now() < end) {
        QTest::qWait(static_cast<int>(kSpan.count()));
        const TThreadTimes now = ReadThreadTimes(getpid());
        std::int64_t busy = 0;
        for (const auto& [id, times] : now) {
            if (before.contains(id))
                continue;
            const auto earlier = last.find(id);
            busy += times.Ran + times.Waited;
            if (earlier != last.end())
                busy -= earlier->second.Ran + earlier->second.Waited;
        }
        last = now;
        if (busy <= kBusyNs)
            return true;
    }
    return false;
}

struct TallWindowCase {
    const char* what;
    bool second;
    // Where the frame is put; where the window manager puts it when none.
    std::optional<QPoint> framePlace;
    // Whether the screen has room below the frame's menu and tool bar for the whole window.
    bool roomBelow;
};

void PrintTo(const TallWindowCase& test, std::ostream* out) {
    *out << test.what;
}

class TallPluginWindowTest : public EffectWindowsTest, public testing::WithParamInterface<TallWindowCase> {};

// LSP's tall equaliser (its editor 929 x 728) chosen in the program on a screen 1000 pixels high:
// its window opens wholly on the screen and clear of the frame's menu and tool bar, made shorter
// with its editor scrolling where the room below them is too small, so that a click on the
// Effects menu opens the menu; made shorter, it is made wider by the scroll bar, so that the
// editor's whole width shows.
TEST_P(TallPluginWindowTest, OpensOnTheScreenClearOfTheFramesMenu) {
    const TallWindowCase& test = GetParam();
    const std::string equaliser = sw::test::kLspPluginsDir + "/para-equalizer-x16-stereo.so";
    if (!fs::exists(equaliser)) {
        GTEST_SKIP() << "lsp-plugins-vst is installed by scripts/setup";
    }
    RUN_ON_XCB_WITH((sw::test::XServerOptions{.Width = 1600, .Height = 1000, .WindowManager = true}));
    ASSERT_EQ(sw::test::KeepLspCoreLoaded(), "");
    const QtMessagePump pump;
    SetVstProbeProgram(SW_VST_PROBE_PROGRAM);
    ASSERT_TRUE(StartAsProgram(test.second));
    TAAForm_WaveEditorMainForm& frame = Frame();
    TWaveFileObject& document = ShowWithDocument("effect.wav");
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.frameGeometry().top() < frame.geometry().top(); }));
    if (test.framePlace) {
        frame.move(*test.framePlace);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.frameGeometry().topLeft() == *test.framePlace; }));
    }
    const TThreadTimes threadsBefore = ReadThreadTimes(getpid());
    LoadVst(equaliser);
    ASSERT_TRUE(document.EffectLoaded());
    TAForm_VSTPlugin* window = EffectWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); }))
        << "the window manager has framed it";
    QTest::qWait(500);
    const QRect outer = window->frameGeometry();
    const QRect bars = frame.MenuAndToolbarArea();
    EXPECT_TRUE(window->screen()->availableGeometry().contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << " x " << outer.height();
    EXPECT_FALSE(outer.intersects(bars)) << "the frame's menu and tool bar end at " << bars.bottom();
    if (!test.roomBelow) {
        EXPECT_EQ(outer.top(), bars.bottom() + 1) << "right below them, as tall as the room there";
        EXPECT_EQ(outer.bottom(), window->screen()->availableGeometry().bottom());
    }
    const QScrollBar& down = *window->EditorScroll->verticalScrollBar();
    const QWidget& shown = *window->EditorScroll->viewport();
    EXPECT_EQ(down.isVisible(), !test.roomBelow);
    EXPECT_EQ(down.maximum(), window->Frame->height() - shown.height())
        << "the whole editor can be scrolled into sight";
    EXPECT_FALSE(window->EditorScroll->horizontalScrollBar()->isVisible());
    EXPECT_EQ(shown.width(), window->Frame->width()) << "the editor's whole width shows";
    if (!test.roomBelow) {
        EXPECT_EQ(window->width(), window->Frame->width() + down.width()) << "wider by the scroll bar";
    }
    SaveScreenPicture(*window, std::string("tall-plugin-window-") + test.what);

    EXPECT_TRUE(XOpenMenu(*frame.menuBar(), *frame.miFX)) << "a click on Effects opens the menu";
    sw::test::XPressChord({"Escape"});
    EXPECT_EQ(messages.boxes, std::vector<std::string>{});
    // The editor draws itself again on a thread of its own once the menu has closed over it, and
    // closed while it draws, LSP frees what that thread draws with (its own fault: the process
    // then ends): it is closed once they are idle, as a user closes it after a look.
    EXPECT_TRUE(WaitUntilIdle(threadsBefore)) << "the editor's own threads are idle";
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document.EffectLoaded(); }));
}

INSTANTIATE_TEST_SUITE_P(
    BothBuilds, TallPluginWindowTest,
    testing::Values(TallWindowCase{"second-build-frame-where-the-window-manager-puts-it", true, {}, false},
                    TallWindowCase{"second-build-frame-at-the-top", true, QPoint(0, 0), true},
                    TallWindowCase{"first-build-frame-where-the-window-manager-puts-it", false, {}, false}),
    [](const testing::TestParamInfo<TallWindowCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
