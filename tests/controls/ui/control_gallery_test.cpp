/*
 * Builds one dialog with many of the quick controls on it, checks its layout, saves pictures of
 * both notebook pages and then runs it as a modal dialog. The Gallery constructor aligns the bars
 * and the notebook, then hands each notebook page to a function that fills it. The controls are
 * created with a parent and never deleted here, since Qt deletes children along with their parent.
 * The test first shows the form without a modal loop, and later runs exec with input queued
 * beforehand.
 */
#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "controls/ui/audio_edit.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_form.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_notebook.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/scroll_box.h"
#include "controls/ui/speed_button_x.h"
#include "controls/ui/track_bar.h"
#include "widget_pictures.h"

namespace {

// A dark green triangle pointing right on white, drawn in code so that no picture file is needed.
QImage PlayPicture() {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 96, 0));
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
    return picture;
}

// A dialog laid out in pixels with alignment, as the program's dialogs are: a tool bar at the
// top, the OK and Cancel buttons on a footer bar at the bottom, a notebook filling the rest.
struct Gallery {
    // The members are initialised in this order, so the form exists before its children, and the
    // footer before the two buttons placed on it.
    TQuickForm form;
    TQuickToolBar* bar = new TQuickToolBar(&form);
    TQuickFooterBar* footer = new TQuickFooterBar(&form);
    TQuickNotebook* book = new TQuickNotebook(&form);
    TQuickButtonX* ok = new TQuickButtonX(footer);
    TQuickButtonX* cancel = new TQuickButtonX(footer);
    // This and track are set by FillControls, so they are null until the constructor has reached
    // that call.
    TAudioEdit* value = nullptr;
    TQuickTrackBar* track = nullptr;

    Gallery() {
        form.setWindowTitle("Quick controls");
        form.resize(520, 400);
        SetAlign(bar, alTop);
        for (const char* caption : {"New", "Open", "Save"}) {
            auto* b = new TQuickToolBarButton(bar);
            b->SetCaption(caption);
        }
        auto* play = new TSpeedButtonX(bar);
        play->resize(25, 23);
        play->SetPictureOn(PlayPicture());
        play->SetPictureOff(PlayPicture());
        // The height of 36 set here is what the layout check expects to survive the bottom
        // alignment.
        footer->resize(520, 36);
        SetAlign(footer, alBottom);
        ok->SetCaption("&Ok");
        ok->SetModalResult(mrOk);
        ok->move(320, 6);
        cancel->SetCaption("&Cancel");
        cancel->SetModalResult(mrCancel);
        cancel->SetCancel(true);
        cancel->move(420, 6);
        SetAlign(book, alClient);
        // Creates the page widgets, so it must come before GetObject is asked for them as parents.
        book->SetPages({"Controls", "Lists"});
        book->SetPageIndex(0);
        FillControls(book->Pages().GetObject(0));
        FillLists(book->Pages().GetObject(1));
    }

    void FillControls(QWidget* page) {
        auto* group = new TQuickGroupBox(page);
        group->setTitle("Options");
        group->setGeometry(8, 8, 240, 110);
        const char* boxes[] = {"Checked", "Unchecked", "Checked, disabled", "Indeterminate"};
        // Gives the four states named in boxes: 0 and 2 are checked, 2 is disabled as well, and 3
        // is indeterminate. The rows start at 20, 40, 60 and 80, so the last ends inside the
        // group's height of 110.
        for (int i = 0; i < 4; ++i) {
            auto* box = new TQuickCheckBox(boxes[i], group);
            box->setGeometry(10, 20 + i * 20, 200, 17);
            box->setChecked(i == 0 || i == 2);
            box->setEnabled(i != 2);
            box->SetIndeterminate(i == 3);
        }
        auto* radio = new TQuickRadioGroup(page);
        radio->setTitle("Mode");
        radio->setGeometry(256, 8, 240, 110);
        radio->SetItems({"Insert", "Mix", "Replace"});
        radio->SetItemIndex(1);
        auto* label = new TQuickLabel("&Value:", page);
        label->setGeometry(8, 130, 60, 18);
        value = new TAudioEdit(page);
        value->move(70, 128);
        // The kind goes first because it sets the range that a value is held to.
        value->SetAudioEditKind(aekTempo);
        value->SetValue(120);
        // The buddy is the inner text field, not the TAudioEdit around it, so Alt+V puts the focus
        // where keys are read.
        label->setBuddy(value->Edit());
        auto* disabled = new TQuickLabel("Disabled label", page);
        disabled->setGeometry(170, 130, 120, 18);
        disabled->setEnabled(false);
        auto* edit = new TQuickEdit(page);
        // Keeps the height the edit chose for itself and sets only its place and width.
        edit->setGeometry(300, 128, 196, edit->height());
        edit->setText("Quick edit");
        track = new TQuickTrackBar(page);
        track->setGeometry(8, 160, 240, 16);
        track->setValue(30);
        // A disabled twin of the track bar beside it, so that the picture shows both states.
        auto* off = new TQuickTrackBar(page);
        off->setGeometry(256, 160, 240, 16);
        off->setEnabled(false);
        auto* combo = new TQuickPopupCombo(page);
        combo->SetItems({"44100 Hz", "48000 Hz", "96000 Hz"});
        combo->SetItemIndex(0);
        combo->setGeometry(8, 190, 150, 22);
        auto* button = new TQuickButton(page);
        button->SetCaption("Button");
        button->setGeometry(170, 188, 80, 26);
        auto* flat = new TQuickButton(page);
        flat->SetCaption("Flat");
        flat->SetColorOn(RGBColor(200, 210, 230));
        flat->SetFlat(true);
        flat->setGeometry(260, 188, 80, 26);
        auto* panel = new TQuickPanel(page);
        panel->SetCaption("Panel");
        panel->setGeometry(350, 188, 146, 40);
    }

    // Fills the second page, which the test turns to only for its picture.
    void FillLists(QWidget* page) {
        auto* list = new TQuickListBox(page);
        list->addItems({"One", "Two", "Three"});
        list->setGeometry(8, 8, 150, 120);
        auto* combo = new TQuickComboBox(page);
        combo->addItems({"Left", "Right"});
        combo->setGeometry(170, 8, 150, 22);
        auto* memo = new TQuickMemo(page);
        memo->setPlainText("A memo\nof two lines");
        memo->setGeometry(170, 40, 150, 88);
        auto* scroll = new TXPScrollBox(page);
        scroll->setGeometry(330, 8, 166, 120);
        scroll->SetColor(RGBColor(220, 220, 200));
    }
};

} // namespace

TEST(ControlGalleryTest, OneDialogOfEveryControlLaysOutAndCloses) {
    Gallery g;
    g.form.show();
    // Lets pending show and layout events run before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(g.bar->geometry().top(), 0);
    EXPECT_EQ(g.footer->geometry(), QRect(0, 400 - 36, 520, 36));
    // The notebook gets what the bars leave: it starts below the tool bar and ends at 400 - 36 =
    // 364, where the footer begins.
    EXPECT_EQ(g.book->geometry(), QRect(0, g.bar->height(), 520, 400 - 36 - g.bar->height()));
    SavePicture(g.form, "control_gallery");
    g.book->SetPageIndex(1);
    SavePicture(g.form, "control_gallery_lists");
    // The value field used below is on the first page and must be visible to take the focus.
    g.book->SetPageIndex(0);
    // The form is hidden first because exec shows it again as a modal dialog.
    g.form.hide();

    // exec blocks until the dialog closes, so the input is queued here and runs inside its event
    // loop. Capturing by reference works because g outlives the call.
    QTimer::singleShot(0, &g.form, [&] {
        g.form.activateWindow();
        // Keyboard focus needs an active window, so the keys wait for that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&g.form));
        g.value->Edit()->setFocus();
        QTest::keyClick(g.value->Edit(), Qt::Key_Up);
        QTest::keyClick(g.value->Edit(), Qt::Key_Up);
        // Ends the modal loop with the button's result; without it exec would not return.
        QTest::mouseClick(g.ok, Qt::LeftButton);
    });
    EXPECT_EQ(g.form.exec(), mrOk);
    // Two small steps up from 120.
    EXPECT_EQ(g.value->Value(), 122);
}
