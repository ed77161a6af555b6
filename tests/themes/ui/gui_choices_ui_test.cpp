/*
 * Drives the choice menus, the popup menu of a button and the modal choice list through real
 * clicks and keys, and checks where they open and which value a pick leaves behind. Build places a
 * control, the test fills choices and values at its index, and the window's callbacks read those
 * when the control is clicked. A pick comes back through the same callbacks as a fraction of the
 * range, index divided by the count less one. Closed menus go away by deferred deletion, so the
 * tests flush that before they ask for OpenMenu again.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/ui/quick_button.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_popup_form.h"
#include "gui_window_fixture.h"
#include "support/modal_dialog.h"
#include "themes/theme_control_kinds.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_popup_menu.h"
#include "themes/ui/choice_list_window.h"

namespace {

using GuiChoicesUi = GuiWindowTest;

// Labels count from 1 while indexes count from 0, so index 10 reads "Wave 11".
TCtrlChoicesArray Numbered(int count) {
    TCtrlChoicesArray list;
    for (int i = 0; i < count; ++i)
        list.push_back("Wave " + std::to_string(i + 1));
    return list;
}

// The mouse resting over a window at At, without a button.
void Hover(QWidget& widget, QPoint at) {
    // The event is sent straight to the widget and handled before sendEvent returns; the real
    // cursor stays where it was.
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

std::vector<std::size_t> ColumnSizes(const TThemeMenuWindow& menu) {
    std::vector<std::size_t> sizes;
    for (const auto& column : menu.Columns())
        sizes.push_back(column.size());
    return sizes;
}

TEST_F(GuiChoicesUi, AChoiceFieldOpensItsMenuInColumnsAndTakesThePickedChoice) {
    // Kind 25 at left 40, top 60, with index 2, the slot used in choices and values below.
    TSPThemeGUIControl* field = Build(25, 40, 60, 2);
    choices[2] = Numbered(60);
    // Sixty choices spread over 0 to 1 leave 59 steps between them, so 10/59 is the choice of
    // index 10, the one expected to be checked.
    values[2] = 10.0f / 59;
    Click(Centre(*field));
    TThemeMenuWindow* menu = window->OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    // A column holds 27 items here: 27 + 27 + 6 = 60.
    EXPECT_EQ(ColumnSizes(*menu), (std::vector<std::size_t>{27, 27, 6}));
    EXPECT_EQ(menu->x(), window->mapToGlobal(QPoint(field->AbsLeft, field->AbsTop)).x());
    // The columns stand side by side, and the current choice is checked.
    EXPECT_LT(menu->ItemRect(26).right(), menu->ItemRect(27).left());
    // Item 27 is the first of the second column, so it shares its top with item 0.
    EXPECT_EQ(menu->ItemRect(27).top(), menu->ItemRect(0).top());
    EXPECT_TRUE(window->Body->PopupMenu->Items.Items[10]->Checked);
    SaveWindowWithPopup(*window, *menu, "theme_choice_menu");

    // Item 31 is the fifth of the second column (31 - 27 = 4, counted from 0), so this click also
    // proves that hits are mapped across columns.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->ItemRect(31).center());
    EXPECT_FLOAT_EQ(values[2], 31.0f / 59);
    // Runs the pending deferred deletions now, without waiting for an event loop to get to them.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->OpenMenu(), nullptr);
    EXPECT_FALSE(field->IsUpdating());
}

TEST_F(GuiChoicesUi, TheKeyboardWalksTheMenuAcrossItsColumns) {
    TSPThemeGUIControl* field = Build(25, 40, 60, 2);
    // Thirty choices make a column of 27 and one of 3, with the last index at 29.
    choices[2] = Numbered(30);
    Click(Centre(*field));
    TThemeMenuWindow* menu = window->OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Nothing is current when the menu opens, so the first Down lands on 0 and the second on 1.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->CurrentIndex(), 1);
    // Right keeps the row and adds a whole column: 1 + 27 = 28.
    QTest::keyClick(menu, Qt::Key_Right);
    EXPECT_EQ(menu->CurrentIndex(), 28);
    QTest::keyClick(menu, Qt::Key_Right);
    EXPECT_EQ(menu->CurrentIndex(), 28) << "no third column";
    // From 28 the first Down reaches 29, the last item, and the second wraps to 0.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->CurrentIndex(), 0) << "round to the first";
    // Up wraps the other way, from 0 to 29, and Return picks it: 29/29 = 1.
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FLOAT_EQ(values[2], 1.0f);

    Click(Centre(*field));
    ASSERT_NE(window->OpenMenu(), nullptr);
    // Escape closes the menu without a pick, so the value of the round before stays.
    QTest::keyClick(window->OpenMenu(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->OpenMenu(), nullptr);
    EXPECT_FLOAT_EQ(values[2], 1.0f);
}

// The menu button's menu, with a submenu and hints, in a main window whose status bar shows
// the hints.
TEST_F(GuiChoicesUi, AMenuButtonsMenuOpensSubmenusAndShowsHints) {
    QMainWindow frame;
    frame.setCentralWidget(window.get());
    // The test keeps the window; the frame only borrows it.
    struct GiveBack {
        TSPThemeGUIWindow* shown;
        // giveBack is declared after frame and so is destroyed before it, also when an ASSERT
        // returns early. Without this the frame would delete its central widget, which the
        // fixture's unique_ptr still owns.
        ~GiveBack() { shown->setParent(nullptr); }
    } giveBack{window.get()};
    // The first call creates the status bar; the hints checked below need one in place.
    frame.statusBar();
    frame.resize(440, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    auto* button = new TSPThemeGUIPopupButton(window->Body.get());
    button->Caption = "Menu...";
    button->Left = 300;
    button->Top = 13;
    button->SPUpdate();
    std::vector<std::int32_t> picked;
    // Runs when the button is clicked and fills the menu it is handed. Each item that can be
    // picked carries a Tag, 10 to 12 for the presets and 99 for the last, and pick stores that
    // Tag, so picked tells which items ran and in what order.
    button->OnPopup = [&](TSPThemeGUIControl&, TThemePopupMenu& menu, bool left) {
        EXPECT_TRUE(left);
        auto pick = [&](TThemeMenuItem& item) { picked.push_back(item.Tag); };
        TThemeMenuItem& presets = menu.Items.Add("Preset Files");
        presets.Hint = "Presets of the plug-in's folder";
        for (int i = 0; i < 3; ++i)
            presets.Add("Preset " + std::to_string(i + 1), 10 + i, pick).Hint =
                "Preset file " + std::to_string(i + 1);
        menu.Items.Add("-");
        TThemeMenuItem& about = menu.Items.Add("About...", 99, pick);
        about.Hint = "What this plug-in is";
        about.Checked = true;
    };
    Recompose();
    Click(Centre(*button));
    TThemeMenuWindow* menu = window->OpenMenu();
    ASSERT_NE(menu, nullptr);

    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Presets of the plug-in's folder");
    // On an item with children Right opens the submenu, with its first item already current,
    // instead of moving to another column.
    QTest::keyClick(menu, Qt::Key_Right);
    TThemeMenuWindow* submenu = menu->Submenu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->CurrentIndex(), 0);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Preset file 1");
    EXPECT_GT(submenu->x(), menu->x());
    // From the first preset, Tag 10, to the second, Tag 11, which Return then picks.
    QTest::keyClick(submenu, Qt::Key_Down);
    SaveWindowWithPopup(*menu, *submenu, "theme_button_menu");
    QTest::keyClick(submenu, Qt::Key_Return);
    EXPECT_EQ(picked, std::vector<std::int32_t>{11});

    // With the mouse: resting on the submenu's item opens it, a click in it picks.
    Click(Centre(*button));
    menu = window->OpenMenu();
    ASSERT_NE(menu, nullptr);
    Hover(*menu, menu->ItemRect(0).center());
    ASSERT_NE(menu->Submenu(), nullptr);
    // Row 2 is the preset with Tag 12. The vector still holds the 11 picked by key, so both picks
    // are expected.
    QTest::mouseClick(menu->Submenu(), Qt::LeftButton, {}, menu->Submenu()->ItemRect(2).center());
    EXPECT_EQ(picked, (std::vector<std::int32_t>{11, 12}));
}

// A list that would pass the right or bottom edge is moved back by whole steps of 4 until it fits.
// From 760 it would end at 1052, 252 too far, which is 63 steps: 760 - 252 = 508. Downwards 570 +
// 286 = 856 is 256 too far, which gives 314.
TEST(ChoiceListPlacement, AListNearTheCornerMovesUpAndLeftInStepsOf4) {
    const QRect available(0, 0, 800, 600);
    EXPECT_EQ(PlaceChoiceList({100, 100}, {292, 286}, available), QRect(100, 100, 292, 286));
    EXPECT_EQ(PlaceChoiceList({760, 570}, {292, 286}, available), QRect(508, 314, 292, 286));
    // An overshoot smaller than a step still costs a whole one: 3 too far right turns 511 into
    // 507, and 1 too far down turns 315 into 311.
    EXPECT_EQ(PlaceChoiceList({511, 315}, {292, 286}, available), QRect(507, 311, 292, 286));
}

TEST_F(GuiChoicesUi, AChoiceListOpensAtTheControlInsideTheScreenAndTakesTheChosenLine) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Puts the control's corner about 50 pixels from the right edge and 40 from the bottom, too
    // close for the list to open there unmoved.
    window->move(available.right() - 250, available.bottom() - 150);
    QApplication::processEvents();
    TSPThemeGUIControl* list = CreateControlOfKind(27, window->Body.get());
    // This control is created directly, so the window's callbacks are handed to it one by one.
    list->OnGetValue = window->OnGetValue;
    list->OnValueChange = window->OnValueChange;
    list->OnGetChoices = window->OnGetChoices;
    list->Left = 200;
    list->Top = 110;
    list->Index = 6;
    list->SPUpdate();
    Recompose();
    choices[6] = {"Hall", "", "Room", "Plate", "Spring"};
    values[6] = 0.5f;
    const QPoint corner = window->mapToGlobal(QPoint(list->AbsLeft, list->AbsTop));
    QRect shown;
    int selected = -1;
    // Has to be set before the click: the popup is modal, so Click returns only after the handler
    // has closed it with btnOk.
    WhenModalShown<TAForm_QuickPopup>([&](TAForm_QuickPopup& popup) {
        shown = popup.geometry();
        selected = popup.SelectedIndex();
        SaveWindowWithPopup(*window, popup, "theme_choice_list");
        popup.List->setCurrentRow(2);
        popup.btnOk->Click();
    });
    Click(Centre(*list));
    EXPECT_EQ(selected, 1) << "the line of choice 2";
    EXPECT_EQ(shown.height(), kChoiceListHeight);
    EXPECT_TRUE(available.contains(shown)) << shown.x() << "," << shown.y();
    // The list moves in steps of 4 from the control's corner, so the distance must divide by 4
    // whatever the screen size.
    EXPECT_EQ((corner.x() - shown.x()) % 4, 0);
    EXPECT_EQ((corner.y() - shown.y()) % 4, 0);
    EXPECT_LT(shown.y(), corner.y());
    EXPECT_FLOAT_EQ(values[6], 0.75f) << "the line of choice 3";
}

} // namespace
