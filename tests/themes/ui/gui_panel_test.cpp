/*
 * Builds a full panel of controls and checks it as a whole: its look in two themes, the switch
 * between two pages, the menu and list that open over it, and the hints. SetUp fills captions,
 * values and choices under each control's index, and the window's callbacks hand them to the
 * controls. Tests find a control again by that index with FindControl, so an index must stay
 * unique in the panel. Controls are added without redrawing, and one Recompose at the end of SetUp
 * draws them all.
 */
#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "controls/colors.h"
#include "controls/ui/quick_button.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_popup_form.h"
#include "gui_window_fixture.h"
#include "platform/window_messages.h"
#include "support/modal_dialog.h"
#include "themes/theme_control_kinds.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_label.h"

namespace {

// A plug-in panel with every kind of control: a title with a label and a menu button, nested
// panels of knobs, sliders, switches, fields and meters, and two pages with their tabs.
class GuiPanel : public GuiWindowTest {
protected:
    // The base SetUp comes first, as it creates the window, its Body and the callbacks used here.
    // The events are processed after the resize so that the new size is in effect before anything
    // is placed.
    void SetUp() override {
        GuiWindowTest::SetUp();
        window->resize(560, 350);
        QApplication::processEvents();
        TSPThemeGUIBody& body = *window->Body;
        body.SPThemeControlIndex = 5;
        body.SPUpdate();

        // The braces give left, top, width and height, unlike the corners SetPageRegion takes
        // below.
        TSPThemeGUIPanel* title = Panel(&body, "", {1, 1, 558, 32}, 0);
        title->ShowCaption = false;
        auto* label = new TSPThemeGUILabel(title);
        label->Caption = "Themed Panel";
        label->Left = 6;
        label->Top = 2;
        label->SPUpdate();
        auto* menu = new TSPThemeGUIPopupButton(title);
        menu->Caption = "Menu...";
        menu->Left = 480;
        menu->Top = 8;
        menu->SPUpdate();

        TSPThemeGUIPanel* knobs = Panel(&body, "Knobs", {8, 40, 200, 176}, 1);
        Control(1, knobs, 18, 40, 0, "Small", 0.2f, 0);
        Control(1, knobs, 80, 36, 1, "Drive", 0.5f, 1);
        Control(1, knobs, 140, 28, 2, "Level", 0.9f, 2);
        TSPThemeGUIControl* left = Control(1, knobs, 120, 100, 3, "Pan", 0.5f, 1);
        left->HAlign = 0;
        left->VAlign = 1;
        left->ShowValue = false;
        // A field whose choices come as a list window; the generic window builds none, a plug-in
        // panel does.
        TSPThemeGUIControl* room = CreateControlOfKind(27, knobs);
        // Does what BuildControls does not do for this kind: the callbacks, the place and the
        // index are set by hand.
        room->OnGetValue = window->OnGetValue;
        room->OnValueChange = window->OnValueChange;
        room->OnGetCaption = window->OnGetCaption;
        room->OnGetChoices = window->OnGetChoices;
        room->Left = 14;
        room->Top = 136;
        room->Index = 15;
        room->SPThemeControlIndex = 2;
        room->SPUpdate();
        captions[15] = "Room";
        choices[15] = {"Hall", "Room", "Plate", "Spring"};
        // Four choices lie at 0, 1/3, 2/3 and 1, so the field starts on "Room", row 1 of its list.
        values[15] = 1.0f / 3;

        TSPThemeGUIPanel* sliders = Panel(&body, "Sliders", {216, 40, 200, 176}, 3);
        // After the panel come left and top within it, the index, the caption, the value and the
        // style.
        Control(4, sliders, 168, 30, 4, "Cut", 0.3f, 1);
        Control(7, sliders, 50, 50, 5, "Width", 0.7f, 0);
        Control(7, sliders, 10, 110, 6, "Mix", 0.4f, 1)->ShowCaption = false;

        TSPThemeGUIPanel* fields = Panel(&body, "Switches", {424, 40, 128, 176}, 2);
        fields->FrameOnly = true;
        Control(22, fields, 10, 30, 7, "Bypass", 1.0f, 1, 1.0f);
        Control(24, fields, 60, 36, 8, "Mode", 0.0f, 2, 1.0f);
        Control(23, fields, 60, 66, 9, "Rate", 0.25f, 2);
        Control(25, fields, 60, 96, 10, "Shape", 0.5f, 3);
        Control(26, fields, 60, 126, 11, "Sync", 1.0f, 0, 1.0f);
        Control(13, fields, 8, 70, 12, "", 0, 0);
        Control(16, fields, 8, 140, 13, "", 0, 0);
        Control(19, fields, 30, 70, 14, "", 0, 0);
        // Five choices lie 0.25 apart, so the 0.5 given to index 10 above shows "Saw".
        choices[10] = {"Sine", "Square", "Saw", "Noise", "Off"};
        // With two choices the value is 0 or 1; the 1.0 above shows "Tempo".
        choices[11] = {"Free", "Tempo"};

        // Each round adds a tab and the sheet it shows. Both get PageGroup 1 and the same Page,
        // which ties them together. The controls on page 0 take indexes 20 to 23 and those on page
        // 1 take 24 to 27, from 20 + 4 * page + k.
        for (int page = 0; page < 2; ++page) {
            auto* tab = new TSPThemeGUINoteBookButton(&body);
            tab->Caption = page == 0 ? "Envelope" : "LFO";
            tab->Left = static_cast<std::int16_t>(8 + 60 * page);
            tab->Top = 222;
            tab->PageGroup = 1;
            tab->Page = static_cast<std::int16_t>(page);
            tab->SPThemeControlIndex = 1;
            tab->RegionKey = 2;
            tab->SPUpdate();
            // Kept so that the tests can reach a tab by its page number.
            tabs[page] = tab;
            TSPThemeGUIPanel* sheet =
                Panel(&body, tab->Caption, {8, 242, 544, 100}, static_cast<std::int16_t>(6 + page));
            sheet->PageGroup = 1;
            sheet->Page = static_cast<std::int16_t>(page);
            // Four controls stand 110 pixels apart, with values 0, 0.25, 0.5 and 0.75. Page 0
            // takes its captions from the letters of "ADSR", one each.
            for (int k = 0; k < 4; ++k)
                Control(page == 0 ? 1 : 4, sheet, 90 + 110 * k, page == 0 ? 36 : 20,
                        static_cast<std::int16_t>(20 + 4 * page + k),
                        page == 0 ? std::string("ADSR").substr(k, 1) : "LFO " + std::to_string(k + 1),
                        0.25f * k, page == 0 ? 1 : 0);
        }
        // The last two numbers are the right and bottom edges, not a size: 8 + 544 = 552 and 242 +
        // 100 = 342, the area both sheets share. The second region covers the row of tabs, and its
        // key 2 is their RegionKey. A sheet or tab that is moved needs its region changed too.
        body.SetPageRegion(1, 8, 242, 552, 342);
        body.SetPageRegion(2, 8, 222, 132, 240);
        Recompose();
    }

    // Caption and value go into the arrays the callbacks read, not to BuildControls. That call
    // wants top before left, the reverse of the order here. Nothing is redrawn, so a caller that
    // adds controls later has to call Recompose.
    TSPThemeGUIControl* Control(std::int32_t kind, TSPThemeGUIControl* panel, int left, int top,
                                std::int16_t index, const std::string& caption, float value,
                                std::int32_t style, float step = 0.1f) {
        captions[index] = caption;
        values[index] = value;
        return window->BuildControls(kind, panel, step, 1, 0, "", 0, style, top, left, index);
    }

    // Pictures of the panel in themes 0 and 4; every control finds its look in both.
    void SaveThemes(const std::string& name) {
        for (std::int16_t theme : {0, 4}) {
            window->Body->SetSPThemeIndex(theme);
            // Indexes run up to 27 with a gap from 16 to 19, where FindControl returns null and
            // the check is skipped.
            for (std::int16_t index = 0; index < 28; ++index) {
                if (TSPThemeGUIControl* control = window->FindControl(index)) {
                    EXPECT_NE(control->SPThemeControl(), nullptr) << index;
                }
            }
            // Draws the panel in the new theme before the picture is taken.
            Recompose();
            SaveWindowPicture(*window, name + "_theme" + std::to_string(theme));
        }
        // Leaves the window in theme 0, as it was found, so a test can go on after the pictures.
        window->Body->SetSPThemeIndex(0);
        Recompose();
    }

    // Filled by SetUp; the element number is the page.
    TSPThemeGUINoteBookButton* tabs[2] = {};
};

TEST_F(GuiPanel, EveryKindOfControlShowsInThemes0And4) {
    SaveThemes("theme_panel");
}

TEST_F(GuiPanel, ClickingTheOtherPageTabShowsItsPageAndDrawsTheTabsAnew) {
    TSPThemeGUINoteBookButton& first = *tabs[0];
    TSPThemeGUINoteBookButton& second = *tabs[1];
    // One pixel just inside the tab's corner is enough to tell a pressed tab from a raised one.
    // Each call grabs the window afresh, so the colour is always the current one.
    auto corner = [&](const TSPThemeGUIControl& tab) {
        return QRgbToColor(Grab(*window).pixel(tab.AbsLeft + 1, tab.AbsTop + 1));
    };
    // The first tab starts as the pressed one. The two colours must differ, or finding them
    // swapped after the click would prove nothing.
    const TColor down = corner(first), up = corner(second);
    ASSERT_NE(down, up);
    const QImage sheetBefore = Grab(*window, {8, 242, 544, 100});
    // Index 24 is the first control of page 1, and 20, used below, the first of page 0.
    EXPECT_FALSE(window->FindControl(24)->IsVisible());

    Click({second.AbsLeft + 10, second.AbsTop + 5});
    EXPECT_EQ(corner(second), down);
    EXPECT_EQ(corner(first), up);
    EXPECT_TRUE(window->FindControl(24)->IsVisible());
    EXPECT_FALSE(window->FindControl(20)->IsVisible());
    EXPECT_NE(Grab(*window, {8, 242, 544, 100}), sheetBefore);
    SaveThemes("theme_panel_page2");
}

TEST_F(GuiPanel, AChoiceFieldsMenuOpensOverThePanelAtTheField) {
    TSPThemeGUIControl* shape = window->FindControl(10);
    Click(Centre(*shape));
    TThemeMenuWindow* menu = window->OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Holds only while the screen has room for the menu at this spot, so the window must not open
    // close to an edge.
    EXPECT_EQ(menu->pos(), window->mapToGlobal(QPoint(shape->AbsLeft, shape->AbsTop)));
    SaveWindowWithPopup(*window, *menu, "theme_panel_choice_menu");
    // Item 3 of five, "Noise", is 3/4 = 0.75.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->ItemRect(3).center());
    EXPECT_FLOAT_EQ(values[10], 0.75f);
}

TEST_F(GuiPanel, AChoiceListOpensOverThePanelAtTheField) {
    TSPThemeGUIControl* room = window->FindControl(15);
    QRect shown;
    int selected = -1;
    // Set before the click, which does not return until this handler has closed the modal popup.
    WhenModalShown<TAForm_QuickPopup>([&](TAForm_QuickPopup& popup) {
        shown = popup.geometry();
        selected = popup.SelectedIndex();
        SaveWindowWithPopup(*window, popup, "theme_panel_choice_list");
        popup.List->setCurrentRow(3);
        popup.btnOk->Click();
    });
    Click(Centre(*room));
    // The list opens exactly at the field as long as it fits on the screen there; otherwise it
    // would be shifted.
    EXPECT_EQ(shown.topLeft(), window->mapToGlobal(QPoint(room->AbsLeft, room->AbsTop)));
    // No choice is empty here, so rows and choices match: row 1 for the value 1/3, and row 3,
    // picked above, for 3/3 = 1.
    EXPECT_EQ(selected, 1);
    EXPECT_FLOAT_EQ(values[15], 1.0f);
}

TEST_F(GuiPanel, TheHintFollowsTheControlUnderTheMouse) {
    window->SetHintsShown(true);
    TSPThemeGUIControl* drive = window->FindControl(1);
    TSPThemeGUIControl* cut = window->FindControl(4);
    // Each control answers with its own index, so the text shows which one was asked.
    for (TSPThemeGUIControl* control : {drive, cut})
        control->OnGetHint = [](TSPThemeGUIControl& c, std::string& text) {
            text = "Hint of " + std::to_string(c.Index);
        };
    // A hint left from before, which the first move onto a control has to take away.
    QToolTip::showText(window->mapToGlobal(QPoint(5, 5)), "Old hint", window.get());
    QTest::mouseMove(window.get(), Centre(*drive));
    EXPECT_EQ(window->toolTip(), "Hint of 1");
    ProcessPostedMessages();
    // Qt may hide a tip with a delay, so this waits up to 2 seconds instead of checking once.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));

    // 10 ms is short enough for a drag move to be dropped; finding the control for the hint must
    // not depend on that limit.
    clock.Advance(10);
    QTest::mouseMove(window.get(), Centre(*cut));
    EXPECT_EQ(window->toolTip(), "Hint of 4") << "a move soon after still finds the control under the mouse";
    // A spot on the first page's sheet between two knobs, which start at x 208 and 318, so no
    // control is there to give a hint.
    QTest::mouseMove(window.get(), {300, 300});
    EXPECT_EQ(window->toolTip(), "");
}

} // namespace
