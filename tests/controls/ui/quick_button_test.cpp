/*
 * Tests the quick buttons and the popup combo with synthetic mouse and key events, pixel probes
 * and modal runs. The button tests cover colours, bevels, hover and click counting; the dialog
 * tests check which clicks and keys end a form with a button's modal result. Modal windows block
 * their caller, so the steps to perform inside one are queued on a zero timer before it opens. The
 * combo tests cover index clamping, change notices, the menu and list window ways of choosing, and
 * where the popup is placed.
 */
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "controls/ui/quick_button.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_form.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_popup_form.h"
#include "widget_pictures.h"

TEST(QuickButtonTest, TakesNoFocusAndClicksOnRelease) {
    TQuickButton button;
    button.SetCaption("Go");
    int clicks = 0;
    button.OnClick = [&](QWidget*) { ++clicks; };
    button.show();
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button.size(), QSize(50, 26));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Qt delivers a double-click event in place of the second press and then an ordinary release,
    // so this sends that pair. With no OnDblClick set the pair counts as one more click; with it
    // set, only the double click is reported.
    auto doubleClick = [&] {
        const QPointF at(10, 10);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, button.mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &dbl);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    };
    doubleClick(); // no double-click handler: a further click
    EXPECT_EQ(clicks, 2);
    int doubles = 0;
    button.OnDblClick = [&](QWidget*) { ++doubles; };
    doubleClick();
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(clicks, 2);
}

TEST(QuickButtonTest, ColorHoverIgnoresItsValueAndColorOnDerivesTheFlatHover) {
    TQuickButton button;
    EXPECT_EQ(button.Color(), RGBColor(220, 220, 220));
    EXPECT_EQ(button.ColorHover(), RGBColor(243, 243, 243));
    button.SetColorHover(RGBColor(255, 0, 0));
    EXPECT_EQ(button.ColorHover(), RGBColor(243, 243, 243));
    button.SetColorOn(RGBColor(30, 60, 90));
    // Each channel goes a third of the way to 255: 30 + 225 / 3 = 105, 60 + 195 / 3 = 125 and 90 +
    // 165 / 3 = 145.
    EXPECT_EQ(button.OnHoverColor(), RGBColor(105, 125, 145));
}

TEST(QuickButtonTest, FlatOutsideShowsColorOnWithASunkenBevel) {
    TQuickButton button;
    button.resize(60, 26);
    button.SetColorOn(RGBColor(0, 0, 200));
    const QImage normal = Shot(button);
    EXPECT_EQ(Probe(normal, 0, 0), RGBColor(242, 242, 242));
    EXPECT_EQ(Probe(normal, 59, 25), RGBColor(198, 198, 198));
    EXPECT_TRUE(Near(Probe(normal, 30, 1), RGBColor(220, 220, 220)));
    button.SetFlat(true);
    const QImage flat = Shot(button);
    // The two ring colours have changed corners against the normal picture: 198 is now at the
    // top-left and 242 at the bottom-right, which makes the face look pressed in.
    EXPECT_EQ(Probe(flat, 0, 0), RGBColor(198, 198, 198));
    EXPECT_EQ(Probe(flat, 59, 25), RGBColor(242, 242, 242));
    EXPECT_TRUE(Near(Probe(flat, 30, 1), RGBColor(0, 0, 200)));
    SavePicture(button, "quick_button_flat");
}

TEST(QuickButtonTest, HoverShowsTheHoverFaceAndPressSinks) {
    QWidget host;
    host.resize(100, 60);
    auto* button = new TQuickButton(&host);
    button->SetCaption("Hover");
    button->move(10, 10);
    host.show();
    // Sending the enter event by hand keeps the test independent of the real pointer. The local
    // point (5, 5) plus the button's position (10, 10) gives (15, 15) in the host.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->Hovered());
    EXPECT_TRUE(Near(Probe(Shot(*button), 30, 1), RGBColor(243, 243, 243)));
    SavePicture(*button, "quick_button_hover");
    QTest::mousePress(button, Qt::LeftButton);
    const QImage pressed = Shot(*button);
    // While held down, the face is back at the normal 220 although the pointer is still over the
    // button, and the darker ring colour is at the top-left.
    EXPECT_TRUE(Near(Probe(pressed, 30, 1), RGBColor(220, 220, 220)));
    EXPECT_EQ(Probe(pressed, 0, 0), RGBColor(198, 198, 198));
    SavePicture(*button, "quick_button_pressed");
    QTest::mouseRelease(button, Qt::LeftButton);
}

TEST(QuickButtonTest, ToolBarButtonSizesToItsCaption) {
    TQuickToolBarButton button;
    EXPECT_EQ(button.QBTheme(), qbtButton2);
    button.SetCaption("Play");
    const QFontMetrics hover(button.FontHover().ToQFont());
    // The width follows the wider of the two fonts, so the caption fits both in the normal and in
    // the hover state without the button changing size; 10 pixels are added to the text in each
    // direction.
    EXPECT_EQ(button.width(),
              std::max(hover.horizontalAdvance("Play"), button.fontMetrics().horizontalAdvance("Play")) + 10);
    EXPECT_EQ(button.height(), hover.height() + 10);
}

namespace {

// A quick dialog with an OK and a Cancel button; Run shows it modally and does act once it is
// up.
struct OkCancelDialog {
    TQuickForm form;
    // The form has to stay declared before the buttons, because their initialisers pass its
    // address as the parent. As its children they are destroyed with it.
    TQuickButtonX* ok = new TQuickButtonX(&form);
    TQuickButtonX* cancel = new TQuickButtonX(&form);

    OkCancelDialog() {
        form.resize(220, 60);
        ok->SetCaption("&Ok");
        ok->SetModalResult(mrOk);
        ok->move(10, 10);
        cancel->SetCaption("&Cancel");
        cancel->SetModalResult(mrCancel);
        cancel->move(110, 10);
    }

    // exec blocks until the form closes, so the act is queued first and runs inside the form's own
    // event loop. It waits for the window to become active, since key and focus steps depend on
    // that. The return value is the modal result the form was closed with.
    template <class Act> int Run(Act act) {
        QTimer::singleShot(0, &form, [this, act] {
            form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            act();
            // An act that leaves the form open would keep exec waiting forever. Closing with -1
            // prevents that and tells the caller that nothing in the act closed the dialog.
            if (form.isVisible())
                form.done(-1);
        });
        return form.exec();
    }
};

} // namespace

TEST(QuickButtonXTest, ModalResultClosesTheDialogOnClickAndOnEnter) {
    OkCancelDialog d;
    EXPECT_EQ(d.Run([&] { QTest::mouseClick(d.ok, Qt::LeftButton); }), mrOk);
    bool openAfterShiftEnter = false;
    EXPECT_EQ(d.Run([&] {
        d.ok->setFocus();
        QTest::keyClick(d.ok, Qt::Key_Return, Qt::ShiftModifier);
        // Has to be read inside the act: once Run returns, the form is closed whichever key did
        // it.
        openAfterShiftEnter = d.form.isVisible();
        QTest::keyClick(d.ok, Qt::Key_Return);
    }),
              mrOk);
    EXPECT_TRUE(openAfterShiftEnter);
    // Ctrl+Enter does not click the button either. The form stays open through the act and Run
    // closes it, hence -1.
    EXPECT_EQ(d.Run([&] {
        d.ok->setFocus();
        QTest::keyClick(d.ok, Qt::Key_Return, Qt::ControlModifier);
    }),
              -1);
}

TEST(QuickButtonXTest, EscClicksOnlyThePlainCancelButton) {
    OkCancelDialog d;
    int clicks = 0;
    d.cancel->OnClick = [&](QWidget*) { ++clicks; };
    d.ok->setFocus();
    // Esc may still close the form in some other way, so the test rules out just the Cancel
    // button's result and its click.
    EXPECT_NE(d.Run([&] { QTest::keyClick(d.ok, Qt::Key_Escape); }), mrCancel);
    EXPECT_EQ(clicks, 0);
    d.cancel->SetCancel(true);
    // With a modifier held, Esc must not reach the Cancel button even though it is now marked for
    // it. The counter runs across the three rounds, so it has to stay 0 until the plain Esc below.
    for (auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        d.Run([&] { QTest::keyClick(d.ok, Qt::Key_Escape, modifier); });
        EXPECT_EQ(clicks, 0) << modifier;
    }
    EXPECT_EQ(d.Run([&] { QTest::keyClick(d.ok, Qt::Key_Escape); }), mrCancel);
    EXPECT_EQ(clicks, 1);
}

TEST(QuickButtonXTest, MnemonicClicksTheButton) {
    OkCancelDialog d;
    // The ampersand in "&Cancel" makes Alt+C its shortcut. The key goes to the form, not to the
    // button, so the button is found by its mnemonic alone.
    EXPECT_EQ(d.Run([&] { QTest::keyClick(&d.form, Qt::Key_C, Qt::AltModifier); }), mrCancel);
}

TEST(QuickButtonXTest, FocusShowsADottedRectangle) {
    OkCancelDialog d;
    d.form.show();
    d.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.form));
    d.ok->setFocus();
    const QImage focused = Shot(*d.ok);
    EXPECT_EQ(d.ok->Color(), RGBColor(220, 220, 220));
    EXPECT_EQ(d.ok->ColorHover(), RGBColor(255, 255, 240));
    SavePicture(d.form, "quick_button_x_focused");
    d.cancel->setFocus();
    // Nothing but the focus has moved between the two shots of the same button, so a difference
    // must come from the focus mark.
    EXPECT_NE(Shot(*d.ok), focused);
}

TEST(QuickPopupComboTest, SetItemIndexClampsAndShowsTheText) {
    struct Case {
        QStringList items;
        int index;
        int expected;
        QString text;
    };
    // Only the upper end is clamped, to the item count minus one: 7 of three items becomes 2, and
    // 0 of no items becomes -1. A negative index is kept as given, so -5 stays -5 and shows the
    // unselected text.
    const std::vector<Case> cases = {
        {{"a", "b", "c"}, 7, 2, "c"},
        {{}, 0, -1, "none"},
        {{"a", "b", "c"}, -5, -5, "none"},
        {{"a", "b", "c"}, 1, 1, "b"},
    };
    for (const Case& c : cases) {
        TQuickPopupCombo combo;
        combo.SetUnselectedText("none");
        combo.SetItems(c.items);
        combo.SetItemIndex(c.index);
        EXPECT_EQ(combo.ItemIndex(), c.expected) << c.index;
        EXPECT_EQ(combo.Text(), c.text) << c.index;
    }
}

TEST(QuickPopupComboTest, ChoosingTheSelectedItemFiresOnlyWithAlwaysSendChange) {
    TQuickPopupCombo combo;
    combo.SetItems({"one", "two"});
    combo.SetItemIndex(1);
    int changes = 0;
    combo.OnChange = [&](QWidget*) { ++changes; };
    combo.Click();
    ASSERT_NE(combo.LastMenu(), nullptr);
    const auto actions = combo.LastMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[1]->isChecked());
    // Item 1 is already selected, yet choosing it counts as a change, because a new combo starts
    // with always-send on.
    actions[1]->trigger();
    EXPECT_EQ(changes, 1);
    combo.SetAlwaysSendChange(false);
    combo.ChooseItem(1);
    EXPECT_EQ(changes, 1);
    combo.ChooseItem(0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(combo.Text(), "one");
    // Triggering an action from code is no mouse pick, so the menu is closed by hand.
    combo.LastMenu()->close();
}

TEST(QuickPopupComboTest, ListWindowReturnsTheClickedItem) {
    QWidget host;
    host.resize(200, 100);
    auto* combo = new TQuickPopupCombo(&host);
    combo->SetPopupAsMenu(false);
    combo->SetItems({"red", "green", "blue"});
    host.show();
    // With the menu off, Click opens a modal list window and returns after it has closed, so the
    // choice must be queued beforehand. A failed ASSERT leaves the lambda, not the test.
    QTimer::singleShot(0, [] {
        auto* popup = qobject_cast<TAForm_QuickPopup*>(QApplication::activeModalWidget());
        ASSERT_NE(popup, nullptr);
        EXPECT_GE(popup->width(), 292);
        popup->List->setCurrentRow(2);
        SavePicture(*popup, "quick_popup_list");
        popup->btnOk->Click();
    });
    combo->Click();
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "blue");
}

TEST(QuickPopupComboTest, PopupIsPlacedOnceInsideTheAvailableArea) {
    const QRect available(100, 0, 800, 600);
    // The area spans x 100 to 900 and y 0 to 600. A popup that would pass the far edges is moved
    // back to touch them: 900 - 292 = 608 and 600 - 205 = 395.
    EXPECT_EQ(PlacePopup({850, 550}, {292, 205}, available), QRect(608, 395, 292, 205));
    // x 50 lies left of the area and is raised to 100; y 10 already fits and is kept.
    EXPECT_EQ(PlacePopup({50, 10}, {292, 205}, available), QRect(100, 10, 292, 205));
    EXPECT_EQ(PlacePopup({200, 100}, {292, 205}, available), QRect(200, 100, 292, 205));
}
