/*
 * Opens the multi-effect's editor in a real window and checks where panels and controls stand, how
 * the page buttons switch between panels, and what one item of the beat menu sets. Open creates
 * the unit, shows its editor and lets pending work run; Unit and Editor reach through the same
 * render object, so they are valid only after it. Clicks are sent to the one editor widget at the
 * centre of a drawn control, and Deliver runs after them so that their effects have arrived before
 * visibility is read. Pictures of the pages are saved on the way.
 */
#include "platform/service_slot.h"
#include "platform/window_messages.h"
#include "plugin/ui/dsp_editor_panel.h"
#include "plugin/ui/internal_plugin_window.h"
#include "support/effect_render.h"
#include "support/message_recorder.h"
#include "support/test_env.h"
#include "themes/sp_themes.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_panel.h"
#include "themes/theme_gui_state.h"
#include "themes/theme_popup_menu.h"
#include "themes/ui/theme_menu_window.h"
#include "universalfx/gfx_placements.h"
#include "universalfx/ui/universal_fx_editor.h"
#include "universalfx/universal_fx.h"

#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// The multi-effect in the program's window layer, with the themes as at start-up.
class GfxEditorTest : public testing::Test {
protected:
    // The themes are set up before the theme GUI, and the destructor frees the two in the opposite
    // order.
    GfxEditorTest() {
        InitSPThemes();
        InitSPThemeGUI();
        InstallPluginWindows();
        UniversalFxStartup();
    }
    ~GfxEditorTest() override {
        // The unit and its editor must go while the themes still exist. Left to the member
        // destructors, render would be destroyed after this body, when the themes are already
        // freed.
        render.reset();
        Deliver();
        FreeSPThemeGUI();
        FreeSPThemes();
    }

    static void Deliver() {
        QCoreApplication::processEvents();
        // Handling a posted message can post another, so the queue is run until a pass reports
        // none.
        while (ProcessPostedMessages() != 0) {
        }
    }

    TAForm_InternalPlugin& Open() {
        render = std::make_unique<sw::test::TEffectRender>("UNIT01.DLL");
        EXPECT_TRUE(render->Unit().ShowEditor());
        auto* window = dynamic_cast<TAForm_InternalPlugin*>(render->Unit().Window);
        EXPECT_NE(window, nullptr);
        // Pictures and mouse clicks need a window that the platform has really exposed, so Open
        // waits for that before it hands the window out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        Deliver();
        return *window;
    }
    TUniversalFX& Unit() { return render->UnitAs<TUniversalFX>(); }
    // The cast to a reference throws if the editor is of another class, so the test fails here
    // instead of going on with a wrong editor.
    TUniversalFXEditor& Editor() { return dynamic_cast<TUniversalFXEditor&>(*Unit().Editor); }

    // Pending work runs first so that the picture shows the state after the last click. A picture
    // that cannot be written fails the test.
    static void SavePicture(TAForm_InternalPlugin& Window, const std::string& Name) {
        Deliver();
        const auto path = sw::test::PictureOutputDir() / (Name + ".png");
        EXPECT_TRUE(Window.grab().toImage().save(QString::fromStdString(path.string()))) << path;
    }
    // Uses the absolute position, since the click goes to the whole editor widget and not to the
    // control's parent panel. A control at 65 with a width of 64 is hit at 97.
    static QPoint Centre(const TSPThemeGUIControl& Control) {
        return {Control.AbsLeft + Control.Width / 2, Control.AbsTop + Control.Height / 2};
    }
    // Gives the place and then the size, not the far corner: the edges 1, 34, 769, 140 become
    // "1,34 768x106".
    static std::string Describe(const TRect& R) {
        return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Right - R.Left) +
               "x" + std::to_string(R.Bottom - R.Top);
    }

    // Declared first, so it is made before the constructor body installs anything and destroyed
    // last, after the recorder and the render.
    TServiceSeamsSnapshot seams;
    MessageRecorder messages;
    std::unique_ptr<sw::test::TEffectRender> render;
};

TEST_F(GfxEditorTest, ThePanelsStandWhereThePagesShowThem) {
    TAForm_InternalPlugin& window = Open();
    TUniversalFX& unit = Unit();
    TUniversalFXEditor& editor = Editor();
    EXPECT_EQ(window.EditorPanel->size(), QSize(772, 314));
    ASSERT_EQ(editor.UnitPanel, kGfxUnitPanel);
    struct Shown {
        int32_t Panel;
        const char* Caption;
        const char* Bounds;
    };
    // The eight pages share one rectangle, which ends at 769 and 310, just inside the 772 by 314
    // editor. The two sub-pages of "FX Out" share a smaller one within it, and the limiter and
    // output filter stand inside that, one pixel apart: the filter ends at 579 + 78 = 657, the
    // limiter starts at 658.
    const Shown panels[] = {
        {kGfxUnitPanel, "Zaviruduz AR", "1,34 768x106"},
        {kReverbPanel, "Reverb", "1,160 768x150"},
        {kChorusPanel, "Chorus", "1,160 768x150"},
        {kDistortionPanel, "Distortion", "1,160 768x150"},
        {kXFilterPanel, "XFilter", "1,160 768x150"},
        {kDelayPanel, "Delay", "1,160 768x150"},
        {kPhaserPanel, "Phaser", "1,160 768x150"},
        {kEqPanel, "EQ", "1,160 768x150"},
        {kFxOutPanel, "", "1,160 768x150"},
        {kFxPanel, "", "65,162 702x147"},
        {kFxModPanel, "", "65,162 702x147"},
        {kLimiterPanel, "Limiter", "658,164 107x143"},
        {kOutFilterPanel, "Out Filter", "579,164 78x143"},
    };
    for (const Shown& shown : panels) {
        const TSPThemeGUIPanel& panel = *editor.Panels.at(static_cast<std::size_t>(shown.Panel));
        EXPECT_EQ(panel.Caption, shown.Caption) << shown.Panel;
        EXPECT_EQ(Describe(panel.BoundsRect()), shown.Bounds) << shown.Caption;
    }
    // Routing slot 9's source.
    const TSPThemeGUIControl* source9 = unit.ParamStates[10 + 242 + 3 * 8].Control;
    // Ten framework parameters come first and a routing slot takes three ids, so slot 9, the
    // eighth counted from 0, has its source at 10 + 242 + 24 = 276.
    ASSERT_NE(source9, nullptr);
    EXPECT_EQ(source9->Left, 207);
    EXPECT_EQ(source9->Top, 78);
    // The distortion's tracking type.
    EXPECT_EQ(unit.ParamStates[10 + 316].Control->Left, 338);
}

TEST_F(GfxEditorTest, EveryEngineParameterButResetHasOneControlAndTheGlobalOnesAreOnTheUnitPanel) {
    Open();
    TUniversalFX& unit = Unit();
    std::map<int32_t, int32_t> onUnitPanel;
    for (int32_t id = 0; id < kGfxEngineParams; ++id) {
        // The ids here are the engine's own; the unit's tables are indexed with the framework
        // parameters in front, so id 0 is index 10.
        const int32_t param = id + TDSPPLuginX::kFrameworkParams;
        const ParamDescriptor& desc = unit.ParamInfo(param);
        const TSPThemeGUIControl* control = unit.ParamStates[static_cast<std::size_t>(param)].Control;
        if (id == 291) {
            EXPECT_EQ(control, nullptr) << "FX Reset";
            continue;
        }
        ASSERT_NE(control, nullptr) << desc.Name;
        if (desc.PanelIndex == kGfxUnitPanel) {
            ++onUnitPanel[id];
        }
    }
    const int32_t global[] = {0, 1, 2, 10, 11, 297, 12, 124, 35, 153, 99, 74, 205, 3, 7, 4, 8, 6, 5, 9};
    // Equal sizes together with the presence of each listed id make the two sets the same, so a
    // control added to the unit panel by mistake fails here although the list does not name it.
    EXPECT_EQ(onUnitPanel.size(), std::size(global));
    for (int32_t id : global) {
        EXPECT_EQ(onUnitPanel.count(id), 1u) << id;
    }
}

TEST_F(GfxEditorTest, ThePageButtonsShowOnePageAtATimeAndFxOutHasTwoSubPages) {
    TAForm_InternalPlugin& window = Open();
    TUniversalFXEditor& editor = Editor();
    const auto visible = [&editor](int32_t Panel) {
        return editor.Panels.at(static_cast<std::size_t>(Panel))->IsVisible();
    };
    // Before any click the first page is the one shown.
    EXPECT_TRUE(visible(kReverbPanel));
    EXPECT_FALSE(visible(kChorusPanel));
    EXPECT_FALSE(visible(kFxOutPanel));
    SavePicture(window, "universalfx_page_Reverb");
    const char* names[] = {"Reverb", "Chorus", "Distortion", "XFilter", "Delay", "Phaser", "EQ", "FX Out"};
    const int32_t pagePanels[] = {kReverbPanel, kChorusPanel, kDistortionPanel, kXFilterPanel,
                                  kDelayPanel,  kPhaserPanel, kEqPanel,         kFxOutPanel};
    for (int32_t page = 0; page < 8; ++page) {
        const TSPThemeGUINoteBookButton& button = *editor.PageButtons[static_cast<std::size_t>(page)];
        EXPECT_EQ(button.Caption, names[page]);
        EXPECT_EQ(button.Top, 142);
        // The buttons stand 64 pixels apart from 1 on, so "FX Out", page 7, starts at 449.
        EXPECT_EQ(button.Left, 1 + 64 * page);
        QTest::mouseClick(window.EditorPanel, Qt::LeftButton, {}, Centre(button));
        Deliver();
        // All eight pages are looked at after a click, so a page that stays open under the new one
        // is found. The first click is on the page already shown and must leave it open.
        for (int32_t other = 0; other < 8; ++other) {
            EXPECT_EQ(visible(pagePanels[other]), other == page) << names[page] << " shows " << names[other];
        }
        SavePicture(window, std::string("universalfx_page_") + (page == 7 ? "FX_Out" : names[page]));
    }
    // Inside "FX Out": "FX" first, "FXMod" in its place.
    EXPECT_TRUE(visible(kFxPanel));
    // The loop ended on "FX Out", so its first sub-page is open, and the limiter is part of what
    // that shows.
    EXPECT_TRUE(visible(kLimiterPanel));
    EXPECT_FALSE(visible(kFxModPanel));
    // The sub-page buttons follow the eight page buttons in the same array; index 9 is the one for
    // "FXMod".
    QTest::mouseClick(window.EditorPanel, Qt::LeftButton, {}, Centre(*editor.PageButtons[9]));
    Deliver();
    EXPECT_FALSE(visible(kFxPanel));
    // The limiter and the output filter belong to the "FX" sub-page and have to vanish with it.
    EXPECT_FALSE(visible(kLimiterPanel));
    EXPECT_FALSE(visible(kOutFilterPanel));
    EXPECT_TRUE(visible(kFxModPanel));
    SavePicture(window, "universalfx_page_FX_Out_FXMod");
}

TEST_F(GfxEditorTest, BeatItemFourSetsTheDelayToOneBeat) {
    Open();
    TUniversalFX& unit = Unit();
    // The handler is called directly, without opening a menu. Both delay lengths become 120 ticks,
    // which is one beat.
    unit.BeatMenuChosen(4);
    EXPECT_EQ(unit.GetParamInt(10 + 100), 1);
    EXPECT_FLOAT_EQ(unit.GetParamFloat(10 + 103), 120.0f);
    EXPECT_FLOAT_EQ(unit.GetParamFloat(10 + 104), 120.0f);
}

} // namespace
