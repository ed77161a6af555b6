// The editors of real plug-ins of the Debian packages that scripts/setup installs, shown in the
// VST window as the program shows them: each is the plug-in's own X window, inside the frame the
// window keeps for it.
#include "../vst_master_fixture.h"
#include "platform/service_slot.h"
#include "platform/window_messages.h"
#include "support/gl_driver.h"
#include "support/lsp_plugins.h"
#include "support/test_env.h"
#include "support/themed_windows.h"
#include "support/x_window_tree.h"
#include "support/xvfb_run.h"
#include "themes/sp_themes.h"
#include "themes/theme_gui_state.h"
#include "vsthost/ui/vst_plugin_window.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QTest>

#include <filesystem>

namespace {

// Each case takes the path of one plug-in library as its parameter, so a further plug-in needs
// only a new value and a name for it in the list at the end.
class RealPluginEditorTest : public VstMasterTest,
                             public ::testing::WithParamInterface<const char*>,
                             protected sw::test::ThemedWindows {
protected:
    RealPluginEditorTest() { InstallVstPluginWindows(); }

    // Looks through Qt's top-level widgets and returns the first of this window type, or null when
    // there is none.
    static TAForm_VSTPlugin* FindWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TAForm_VSTPlugin*>(widget)) {
                return window;
            }
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the wrapper goes first and this snapshot outlives
    // it.
    TServiceSeamsSnapshot seams;
    std::unique_ptr<TVSTPluginMaster> wrapper;
};

TEST_P(RealPluginEditorTest, TheEditorIsThePluginsOwnWindowInsideTheFrame) {
    const std::string library = GetParam();
    // Comes before anything is loaded, so a machine without the package reports a skip, not a
    // failure.
    if (!std::filesystem::exists(library)) {
        GTEST_SKIP() << library << " is installed by scripts/setup";
    }
    RUN_ON_XCB();
    // Both helpers answer with an empty string on success; any other text ends the test here,
    // before the plug-in library is wrapped.
    ASSERT_EQ(sw::test::KeepLspCoreLoaded(), "");
    ASSERT_EQ(sw::test::KeepGlDriverLoaded(), "");
    wrapper = Wrap(library);
    ASSERT_TRUE(wrapper->Host->Loaded()) << wrapper->Host->FailureReason();
    ASSERT_TRUE(wrapper->ShowEditor());
    TAForm_VSTPlugin* window = FindWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_GT(window->Frame->width(), 377) << "the frame takes the editor's width";
    // The plug-in draws its window and answers the host as it idles.
    QElapsedTimer idled;
    idled.start();
    // Runs for the full two seconds, at most about 40 rounds, since each waits 50 ms while Qt
    // handles its events.
    while (idled.elapsed() < 2000) {
        wrapper->Host->RequestIdle();
        Deliver();
        QTest::qWait(50);
    }
    EXPECT_EQ(sw::test::ForeignWindowInside(window->Frame->winId(), window->Frame->width(),
                                            window->Frame->height()),
              "");
    // The frame's corner is mapped into the window's coordinates because rect() is given in those.
    const QRect frame(window->Frame->mapTo(window, QPoint(0, 0)), window->Frame->size());
    EXPECT_TRUE(window->rect().contains(frame)) << "the frame lies inside the window";

    const std::string name = std::filesystem::path(library).stem().string();
    const auto path = sw::test::PictureOutputDir() / ("vst_window_real_" + name + ".png");
    window->repaint();
    // Grabs from the screen, as a widget's own rendering would leave out the pixels of a foreign X
    // window.
    EXPECT_TRUE(window->screen()->grabWindow(window->winId()).save(QString::fromStdString(path.string())));
    window->close();
    Deliver();
    EXPECT_FALSE(wrapper->Host->EditorShown());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Packages, RealPluginEditorTest,
                         ::testing::Values("/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so",
                                           "/usr/lib/lxvst/DragonflyRoomReverb-vst.so"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Names go by position in the list above: index 0 is the first path.
                             // A third path needs its own name here, as GoogleTest demands unique
                             // ones.
                             return info.index == 0 ? std::string("LspEqualiser")
                                                    : std::string("DragonflyRoom");
                         });

} // namespace
