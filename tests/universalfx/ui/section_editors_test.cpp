/*
 * Opens the editors of three effect units in turn and checks their layout: one wide panel under
 * the title, a control inside it for each of the unit's own parameters, and no two controls
 * overlapping. Open creates the unit and its window; the test then reads positions and styles from
 * the unit's tables, and closes the window before the next unit takes its place. The rectangle
 * helpers treat right and bottom edges as lying just outside the area.
 */
#include "platform/service_slot.h"
#include "platform/window_messages.h"
#include "plugin/ui/dsp_editor_panel.h"
#include "plugin/ui/internal_plugin_window.h"
#include "plugin/ui/plugin_x_editor.h"
#include "support/effect_render.h"
#include "support/message_recorder.h"
#include "support/test_env.h"
#include "themes/sp_themes.h"
#include "themes/theme_gui_label.h"
#include "themes/theme_gui_panel.h"
#include "themes/theme_gui_state.h"
#include "universalfx/section_units.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The units in the program's window layer, with the themes as at start-up.
class SectionEditorTest : public testing::Test {
protected:
    // Themes first, then the GUI built on them; the destructor undoes the two in reverse.
    SectionEditorTest() {
        InitSPThemes();
        InitSPThemeGUI();
        InstallPluginWindows();
        SectionUnitsStartup();
    }
    ~SectionEditorTest() override {
        // Reset by hand because the member itself would be destroyed after this body, when the
        // themes are gone.
        render.reset();
        Deliver();
        FreeSPThemeGUI();
        FreeSPThemes();
    }

    static void Deliver() {
        QCoreApplication::processEvents();
        // Repeats until nothing is left, since a handled message may post a further one.
        while (ProcessPostedMessages() != 0) {
        }
    }

    TAForm_InternalPlugin& Open(const std::string& ModuleFileName) {
        // The new unit is made before the assignment destroys the old one, so on a second call
        // both exist for a moment. References into the previous unit end here.
        render = std::make_unique<sw::test::TEffectRender>(ModuleFileName);
        EXPECT_TRUE(render->Unit().ShowEditor());
        auto* window = dynamic_cast<TAForm_InternalPlugin*>(render->Unit().Window);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        Deliver();
        return *window;
    }

    // Being the first member, it is taken before the constructor body installs the windows and
    // outlives the render.
    TServiceSeamsSnapshot seams;
    MessageRecorder messages;
    std::unique_ptr<sw::test::TEffectRender> render;
};

// Shared edges count as inside, so a control may reach right up to the panel's border.
bool Inside(const TRect& inner, const TRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

// The comparisons are strict, so rectangles that merely touch do not meet: 0 to 10 and 10 to 20
// stand side by side.
bool Meet(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

std::string Describe(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " - " + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

// The file name opens the unit, while the module name finds its registered information, from which
// the expected caption comes.
struct TEditorCase {
    const char* ModuleFileName;
    const char* Module;
    // The knobs drawn in the second knob style.
    std::set<std::string> SecondStyle;
};

TEST_F(SectionEditorTest, EachUnitShowsOneWidePanelWithEveryControlInside) {
    const TEditorCase cases[] = {
        {"UNIT07.DLL",
         "FXReverbX",
         {"Reverb Time", "Reverb Damp", "Reverb Delay", "Reverb Feedback", "Reverb Size"}},
        {"UNIT08.DLL",
         "FXChorusX",
         {"ChrsMod1LAmp", "ChrsMod2LAmp", "ChrsMod1RAmp", "ChrsMod2RAmp", "ChrsMod1LFrq", "ChrsMod2LFrq",
          "ChrsMod1RFrq", "ChrsMod2RFrq"}},
        {"UNIT09.DLL", "FXPhaserX", {}},
    };
    for (const TEditorCase& c : cases) {
        SCOPED_TRACE(c.Module);
        TAForm_InternalPlugin& window = Open(c.ModuleFileName);
        const TEffectUnitInfo& info = SectionUnit(c.Module);
        EXPECT_EQ(window.EditorPanel->size(), QSize(772, 188));
        const auto path = sw::test::PictureOutputDir() / (std::string("effect_editor_") + info.Name + ".png");
        EXPECT_TRUE(window.grab().toImage().save(QString::fromStdString(path.string()))) << path;

        TDSPPLuginX& unit = render->Unit();
        // The unit's own panel is the third, after those of the common frame. The count is
        // asserted because the next line indexes without a check.
        ASSERT_EQ(EditorOf(unit)->Panels.size(), 3U);
        const TSPThemeGUIPanel& panel = *EditorOf(unit)->Panels[2];
        EXPECT_EQ(panel.Caption, info.Name);
        // Two pixels under the title panel, as wide as it, 150 high.
        EXPECT_EQ(Describe(panel.BoundsRect()), Describe({1, 35, 769, 185}));
        EXPECT_EQ(EditorOf(unit)->TitleLabel->Left, 336);
        EXPECT_EQ(EditorOf(unit)->TitleLabel->Width, 120);
        std::vector<std::pair<TRect, std::string>> shown;
        // Starts behind the framework parameters, whose controls do not belong on this panel.
        for (int32_t i = TDSPPLuginX::kFrameworkParams; i < unit.NumParams; ++i) {
            const std::string name = unit.ParamInfo(i).Name;
            SCOPED_TRACE(name);
            // Checks both ways: a knob in the set must have style 2 and one outside it style 1, so
            // a name misspelt in the set also fails.
            EXPECT_EQ(unit.ParamInfo(i).StyleIndex, c.SecondStyle.count(name) != 0 ? 2 : 1);
            const TSPThemeGUIControl* control = unit.ParamStates[static_cast<std::size_t>(i)].Control;
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->Parent, &panel);
            EXPECT_TRUE(Inside(control->BoundsRect(), panel.BoundsRect()))
                << Describe(control->BoundsRect()) << " in " << Describe(panel.BoundsRect());
            // A control is compared with those placed before it, so each pair is tested once:
            // three controls make three comparisons.
            for (const auto& [place, other] : shown) {
                EXPECT_FALSE(Meet(control->BoundsRect(), place))
                    << Describe(control->BoundsRect()) << " meets " << other;
            }
            shown.emplace_back(control->BoundsRect(), name);
        }
        // The window is closed and its messages are handled while its unit still exists, before
        // the next Open replaces it.
        window.close();
        Deliver();
    }
}

} // namespace
