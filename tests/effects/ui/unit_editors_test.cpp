/*
 * Opens the editor of each unit in a table, in a real window, and checks its size, panels, title
 * and controls against expected places; two more tests drive an editor with the mouse and read the
 * parameters back. Open makes the unit, shows its window and waits until it is exposed, so it has
 * to run before Unit() or any mouse helper. From there EditorOf(unit) leads to the panels and
 * ParamStates to the control of each parameter. Messages are delivered after mouse releases and
 * window changes, before the results are read.
 */
#include "controls/ui/test_clock.h"
#include "effects/effect_family.h"
#include "effects/fx_delay1/fx_delay1.h"
#include "effects/fx_delay2/fx_delay2.h"
#include "platform/service_slot.h"
#include "platform/window_messages.h"
#include "plugin/ui/dsp_editor_panel.h"
#include "plugin/ui/internal_plugin_window.h"
#include "plugin/ui/plugin_x_editor.h"
#include "support/effect_render.h"
#include "support/message_recorder.h"
#include "support/rect_checks.h"
#include "support/test_env.h"
#include "support/themed_windows.h"
#include "themes/sp_themes.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_label.h"
#include "themes/theme_gui_panel.h"
#include "themes/theme_gui_state.h"
#include "themes/theme_popup_menu.h"
#include "themes/ui/theme_menu_window.h"

#include <QCursor>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A panel where the user sees it: its caption and its place in the editor.
struct TShownPanel {
    std::string Caption;
    // Sizes, not edges: the test adds them to the left and top, so {1, 34, 463, 80} is checked as
    // the rectangle from (1, 34) to (464, 114).
    int Left, Top, Width, Height;
};

// One unit and what its editor must show. Panels lists the editor's panels from the third on, in
// the editor's own order, because the test pairs them by index.
struct TEditorCase {
    const char* ModuleFileName;
    const char* Module;
    std::vector<TShownPanel> Panels;
    // The title's usual place; only the FXFFTFilter1 row gives its own, 350 and 160.
    int TitleLeft = 336;
    int TitleWidth = 120;
};

// Units in the program's window layer, with the themes as at start-up.
class UnitEditorTest : public testing::Test, protected sw::test::ThemedWindows {
protected:
    UnitEditorTest() {
        InstallPluginWindows();
        EffectUnitsStartup();
    }

    // The window of the unit made for ModuleFileName, shown as the document shows it.
    TAForm_InternalPlugin& Open(const std::string& ModuleFileName) {
        // The new unit is built before the assignment destroys the old one. A window or unit
        // reference from an earlier Open is dead after this line.
        render = std::make_unique<sw::test::TEffectRender>(ModuleFileName);
        EXPECT_TRUE(render->Unit().ShowEditor());
        auto* window = dynamic_cast<TAForm_InternalPlugin*>(render->Unit().Window);
        // The ASSERT macros return without a value, so they cannot be used in a function that
        // returns a reference; EXPECT records the failure here.
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        Deliver();
        return *window;
    }

    // Needs an Open first, since render is null until then.
    TDSPPLuginX& Unit() { return render->Unit(); }

    static void SavePicture(const QImage& picture, const std::string& name) {
        const auto path = sw::test::PictureOutputDir() / (name + ".png");
        EXPECT_TRUE(picture.save(QString::fromStdString(path.string()))) << path;
    }

    // Where the centre of a themed control is on the editor surface.
    static QPoint Centre(const TSPThemeGUIControl& control) {
        return {control.AbsLeft + control.Width / 2, control.AbsTop + control.Height / 2};
    }

    // The mouse on the editor, with the cursor where a real mouse would put it; each move comes
    // late enough after the last to be taken.
    void Press(TAForm_InternalPlugin& window, QPoint at) {
        QCursor::setPos(window.EditorPanel->mapToGlobal(at));
        QTest::mousePress(window.EditorPanel, Qt::LeftButton, {}, at);
    }
    void MoveTo(TAForm_InternalPlugin& window, QPoint at) {
        // The clock moves before the event is sent, so the first move after a press also counts as
        // late enough.
        clock.Advance(60);
        QCursor::setPos(window.EditorPanel->mapToGlobal(at));
        QTest::mouseEvent(QTest::MouseMove, window.EditorPanel, Qt::NoButton, {}, at);
        QCoreApplication::processEvents();
    }
    static void Release(TAForm_InternalPlugin& window, QPoint at) {
        QTest::mouseRelease(window.EditorPanel, Qt::LeftButton, {}, at);
        // Handles what the release posted, so that a test can read the parameters straight after
        // this call.
        Deliver();
    }

    TestClock clock;

    TServiceSeamsSnapshot seams;
    MessageRecorder messages;
    // Declared last and so destroyed first: the unit goes while the recorder, the seams snapshot
    // and the clock still exist.
    std::unique_ptr<sw::test::TEffectRender> render;
};

using sw::test::Describe;
using sw::test::Inside;
using sw::test::Meet;

// The unit panel under the title panel of a 467-pixel editor, and the LFO or filter panel at its
// right.
TShownPanel Unit467(const char* caption, int height) {
    // The right edge is 1 + 463 = 464, three pixels short of the editor's 467.
    return {caption, 1, 34, 463, height};
}
TShownPanel Side(const char* caption, int top) {
    // The top is counted from the unit panel's top at 34, so 2 gives 36 and 8 gives 42. The right
    // edge, 187 + 276 = 463, stays one pixel inside the unit panel's 464.
    return {caption, 187, 34 + top, 276, 76};
}

const std::vector<TEditorCase>& Cases() {
    // Each row's list is flat and in editor coordinates, even for a panel that lies within
    // another, as Feedback Filter does in Delay. The order is not left to right: UNIT25.DLL has
    // Post-Filter before Pre-Filter. Adding a panel to a unit means adding it here at the same
    // position.
    static const std::vector<TEditorCase> cases = {
        {"UNIT15.DLL", "FXDelay2", {Unit467("Delay", 80)}},
        {"UNIT10.DLL", "FXDelay1", {Unit467("Delay", 102), Side("Feedback Filter", 2)}},
        {"UNIT03.DLL", "FXEchoDelay1", {Unit467("EchoDelay", 182), Side("Feedback Filter", 8)}},
        {"UNIT04.DLL",
         "FXMultiDelay1",
         {{"Multi-Delay", 1, 34, 663, 80},
          {"Delay1", 1, 115, 329, 150},
          {"Flt", 198, 117, 130, 146},
          {"Delay2", 332, 115, 329, 150},
          {"Flt", 529, 117, 130, 146},
          {"Delay3", 1, 266, 329, 150},
          {"Flt", 198, 268, 130, 146},
          {"Delay4", 332, 266, 329, 150},
          {"Flt", 529, 268, 130, 146}}},
        {"UNIT16.DLL", "FXDistortion1", {Unit467("Distortion", 80)}},
        {"UNIT17.DLL", "FXFlanger1", {Unit467("Flanger", 80), Side("LFO", 2)}},
        {"UNIT18.DLL", "FXFlanger2", {Unit467("Flanger2", 170), Side("LFO", 2)}},
        {"UNIT19.DLL", "FXChlanger1", {Unit467("Flanger/Chorus", 80), Side("LFO", 2)}},
        {"UNIT23.DLL", "FXPan1", {Unit467("PanMod", 80)}},
        {"UNIT24.DLL", "FXAmpMod1", {Unit467("AmpMod", 80)}},
        {"UNIT36.DLL", "FXShift1", {Unit467("Shift", 80)}},
        {"UNIT27.DLL", "FXDelay4Tap1", {Unit467("4Tap", 182)}},
        {"UNIT20.DLL", "FXRKFilter1", {{"AnalogFilter", 1, 34, 573, 80}}},
        {"UNIT21.DLL", "FXEqualizer1", {Unit467("EQ", 90)}},
        // The unit's panel is 90 high, but the editor ends 81 below the title panel, which cuts it there.
        {"UNIT22.DLL", "FX5BandGraphicEQ1", {Unit467("EQ-5Band", 81)}},
        {"UNIT26.DLL", "FXButterworthFilter1", {Unit467("Butterworth Filter", 80)}},
        {"UNIT25.DLL",
         "FXDistortionFilterClip",
         {Unit467("Distortion", 80), {"Post-Filter", 232, 115, 229, 80}, {"Pre-Filter", 1, 115, 229, 80}}},
        {"UNIT05.DLL", "FXMultiFilter1", {Unit467("Multi-Filter", 80)}},
        {"UNIT06.DLL", "FXMultiShaper1", {Unit467("Multi-Shaper", 80)}},
        {"UNIT14.DLL", "FXSurround1", {Unit467("Surround", 80)}},
        {"UNIT28.DLL",
         "FXFFT16BandEQ1",
         {{"EQ", 1, 34, 722, 80},
          Side("Filter", 2),
          {"Bands", 1, 115, 720, 90},
          {"Band Modulation", 1, 206, 720, 158}}},
        {"UNIT29.DLL",
         "FXFFTFilter1",
         {{"EQ", 1, 34, 518, 80},
          Side("Filter", 2),
          {"FFT Filter", 1, 34, 518, 192},
          {"Smoothing Filter", 9, 132, 254, 86},
          {"Frq Mod", 265, 132, 94, 86},
          {"Amp Mod", 361, 132, 94, 86}},
         350,
         160},
        {"UNIT02.DLL", "FXReverb", {{"Reverb", 1, 34, 506, 160}, {"Filter", 217, 36, 288, 80}}},
        {"UNIT11.DLL", "FXReverb2", {{"Reverb2", 1, 34, 506, 160}, {"Filter", 217, 36, 288, 80}}},
        {"UNIT12.DLL", "FXReverb3", {{"XVerb", 1, 34, 506, 160}, {"Filter", 217, 36, 288, 80}}},
        {"UNIT13.DLL",
         "FXReverb4",
         {{"Basic", 1, 34, 536, 92},
          {"Offsets And Modulation", 1, 127, 536, 160},
          {"Filter", 289, 36, 246, 80}}},
        {"UNIT32.DLL", "FXXSReverb1", {{"XSReverb", 1, 34, 536, 80}, {"Filter", 259, 36, 276, 76}}},
        {"UNIT30.DLL", "FXSTKPRCRev", {Unit467("PRCRev", 80)}},
        {"UNIT31.DLL", "FXSTKNrev", {Unit467("NRev", 80)}},
        {"UNIT34.DLL", "FXSTKPitShift", {Unit467("PitchShift2", 80)}},
        {"UNIT37.DLL", "FXSTKChorus", {Unit467("Chorus2", 80)}},
        {"UNIT33.DLL", "FXDlyPitchScale11", {Unit467("PitchShift", 80)}},
        {"UNIT35.DLL", "FXChorus1", {Unit467("Chorus", 170), Side("LFO", 2)}},
        {"UNIT38.DLL", "FXChorus3", {Unit467("Chorus3", 80)}},
    };
    return cases;
}

TEST_F(UnitEditorTest, EveryUnitShowsItsPanelsWithEveryControlInside) {
    for (const TEditorCase& c : Cases()) {
        SCOPED_TRACE(c.Module);
        TAForm_InternalPlugin& window = Open(c.ModuleFileName);
        const TEffectUnitInfo& info = EffectUnit(c.Module);
        EXPECT_EQ(window.EditorPanel->size(), QSize(info.EditorWidth, info.EditorHeight));
        // Saved before the panels are checked, so a picture is there to look at when one of those
        // checks fails.
        SavePicture(window.grab().toImage(), std::string("effect_editor_") + info.Name);

        TDSPPLuginX& unit = Unit();
        // The first two panels are not in the table, so a row with one panel expects three. This
        // has to stop the test on a mismatch, as the loop below indexes Panels by the row's
        // length.
        ASSERT_EQ(EditorOf(unit)->Panels.size(), 2 + c.Panels.size());
        for (std::size_t k = 0; k < c.Panels.size(); ++k) {
            const TShownPanel& want = c.Panels[k];
            const TSPThemeGUIPanel& panel = *EditorOf(unit)->Panels[2 + k];
            SCOPED_TRACE(want.Caption);
            EXPECT_EQ(panel.Caption, want.Caption);
            // Compared as text, so that a failure prints both rectangles.
            EXPECT_EQ(Describe(panel.BoundsRect()),
                      Describe({want.Left, want.Top, want.Left + want.Width, want.Top + want.Height}));
        }
        EXPECT_EQ(EditorOf(unit)->TitleLabel->Top, 2);
        EXPECT_EQ(EditorOf(unit)->TitleLabel->Left, c.TitleLeft);
        EXPECT_EQ(EditorOf(unit)->TitleLabel->Width, c.TitleWidth);
        EXPECT_EQ(EditorOf(unit)->TitleLabel->Caption, info.Name);
        // Every unit is an effect: its title panel holds the bypass field.
        ASSERT_NE(unit.ParamStates[4].Control, nullptr);
        EXPECT_EQ(unit.ParamStates[4].Control->GetCaption(), "BYPASS");
        // Every own control was drawn whole inside its panel and inside the editor, clear of the
        // controls before it: none is cut off, hidden or drawn over another. (The FFT engine's
        // "Osamp" and "Reserved" are the only parameters without a control.)
        std::vector<std::pair<TRect, std::string>> shown;
        // Starts after the parameters that belong to the framework, leaving those the unit adds
        // itself.
        for (int32_t i = TDSPPLuginX::kFrameworkParams; i < unit.NumParams; ++i) {
            // A kind of -1 marks a parameter without a control; it must be skipped before the null
            // check below, which would end the test.
            if (unit.ParamInfo(i).GUIControlKind == -1) {
                continue;
            }
            const TSPThemeGUIControl* control = unit.ParamStates[static_cast<std::size_t>(i)].Control;
            SCOPED_TRACE(unit.ParamInfo(i).Name);
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(Inside(control->BoundsRect(), control->Parent->BoundsRect()))
                << Describe(control->BoundsRect()) << " in " << Describe(control->Parent->BoundsRect());
            EXPECT_TRUE(Inside(control->BoundsRect(), EditorOf(unit)->Body->BoundsRect()))
                << Describe(control->BoundsRect()) << " in " << Describe(EditorOf(unit)->Body->BoundsRect());
            // Looking only at the controls already collected compares each pair once.
            for (const auto& [place, name] : shown) {
                EXPECT_FALSE(Meet(control->BoundsRect(), place))
                    << Describe(control->BoundsRect()) << " meets " << name;
            }
            // Added after the comparison, otherwise the control would meet itself.
            shown.emplace_back(control->BoundsRect(), unit.ParamInfo(i).Name);
        }
        window.close();
        Deliver();
    }
}

TEST_F(UnitEditorTest, DraggingAKnobMovesItsParameterAndTheUnitFollows) {
    using FXDelay2::TSynthCardEffect;
    TAForm_InternalPlugin& window = Open("UNIT15.DLL");
    // A cast to a reference throws if the module made another class of unit, which fails the test
    // here.
    auto& unit = dynamic_cast<TSynthCardEffect&>(Unit());
    const TSPThemeGUIControl* knob = unit.ParamStates[TSynthCardEffect::kFeedback].Control;
    ASSERT_NE(knob, nullptr);
    // The starting value matters: the check after the first drag only asks for more than 64.
    ASSERT_EQ(unit.GetParamInt(TSynthCardEffect::kFeedback), 64);
    const QPoint down = Centre(*knob);
    Press(window, down);
    // Qt's y grows downward, so subtracting three pixels drags up.
    MoveTo(window, down - QPoint(0, 3));
    // The button is let go back at the starting point, so the check that follows also shows that
    // the release does not undo the change.
    Release(window, down);
    const float up = unit.GetParamFloat(TSynthCardEffect::kFeedback);
    EXPECT_GT(up, 64.0f);
    // The knob's 0..127 is the feedback's 0..1.
    EXPECT_NEAR(unit.Feedback, up / 127.0, 1e-7);
    Press(window, down);
    MoveTo(window, down + QPoint(0, 3));
    MoveTo(window, down + QPoint(0, 3));
    Release(window, down);
    // Compared with the value the first drag reached, not with 64, so the drag down need not pass
    // the starting value.
    EXPECT_LT(unit.GetParamFloat(TSynthCardEffect::kFeedback), up);
}

TEST_F(UnitEditorTest, TheBeatMenuOffersTwentyFourStepsInTwoColumnsAndSetsTheLength) {
    TAForm_InternalPlugin& window = Open("UNIT10.DLL");
    auto& unit = dynamic_cast<TUniversalDelay&>(Unit());
    // Both parameters start away from what the menu should set, 0 against 1 and 500 against 120,
    // so the final checks can only pass if the click changed them.
    unit.SetParamValue(TUniversalDelay::kUnit, 0.0f);
    unit.SetParamValue(TUniversalDelay::kLength, 500.0f);
    Deliver();
    const TSPThemeGUIPanel& panel = *EditorOf(unit)->Panels[kUnitPanel];
    const TSPThemeGUIControl* beat = nullptr;
    // Searches the panel's direct children by caption and does not stop at a match, so the last
    // button called Beat would be the one used.
    for (int32_t i = 0; i < panel.Controls.Count(); ++i) {
        auto* button = dynamic_cast<const TSPThemeGUIPopupButton*>(panel.Controls.GetControl(i));
        if (button != nullptr && button->Caption == "Beat") {
            beat = button;
        }
    }
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(beat->Top, 83);
    EXPECT_EQ(beat->Left, 8);
    QTest::mouseClick(window.EditorPanel, Qt::LeftButton, {}, Centre(*beat));
    TThemeMenuWindow* menu = window.EditorPanel->OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Has to stop the test on a mismatch, because both columns are indexed next.
    ASSERT_EQ(menu->Columns().size(), 2U);
    EXPECT_EQ(menu->Columns()[0].size(), 12U);
    EXPECT_EQ(menu->Columns()[1].size(), 12U);

    const QRect shown(window.mapToGlobal(QPoint(0, 0)), window.size());
    // The smallest rectangle around both windows, since the menu may reach outside the editor
    // window.
    const QRect all = shown | menu->geometry();
    QImage picture(all.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, and parts of the joint rectangle may be covered by
    // neither window.
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    // Screen positions become picture positions by taking off the joint corner. With the window at
    // (100, 100) and the menu at (80, 220), that corner is (80, 100): the window is drawn at (20,
    // 0) and the menu at (0, 120). The menu comes second so that it lies on top.
    painter.drawImage(shown.topLeft() - all.topLeft(), window.grab().toImage());
    painter.drawImage(menu->geometry().topLeft() - all.topLeft(), menu->grab().toImage());
    // The painter must let go of the picture before it is saved.
    painter.end();
    SavePicture(picture, "effect_editor_UniversalDelay_beat_menu");

    // Item 4: four sixteenth notes, one beat of 120 ticks.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->ItemRect(3).center());
    Deliver();
    // ItemRect counts from 0, so index 3 was the fourth item. It switches the unit from 0 to 1 as
    // well as setting the length, because 120 is a number of ticks.
    EXPECT_EQ(unit.GetParamInt(TUniversalDelay::kUnit), 1);
    EXPECT_FLOAT_EQ(unit.GetParamFloat(TUniversalDelay::kLength), 120.0f);
}

} // namespace
