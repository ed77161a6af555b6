/*
 * Drives one shared progress dialog through the free functions that show, update and hide it, then
 * reads its labels, title and bar straight from the dialog. The fixture creates the dialog before
 * each test and frees it afterwards, so the tests do not share one. Shows nest like a stack: a
 * hide ends the latest show, and other windows stay disabled until the outermost show has ended.
 * The last test grabs the dialog as an image and checks fixed pixels of its panel and bar.
 */
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "base/progress.h"
#include "controls/ui/progress_dialog.h"
#include "support/test_env.h"

namespace {

class ProgressDialogTest : public testing::Test {
protected:
    void SetUp() override { CreateProgressDialog(); }
    void TearDown() override { FreeProgressDialog(); }

    static TdsProgress& Dialog() { return *ProgressDialog(); }
    // Sends the key straight to the dialog, so the outcome does not depend on which widget has the
    // keyboard. sendEvent delivers before it returns, so the event can live on the stack and the
    // caller can check the effect at once.
    static void Press(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&Dialog(), &press);
    }
    static std::string Task() { return Dialog().lblTask->text().toStdString(); }
    static std::string Status() { return Dialog().lblStatus->text().toStdString(); }
};

TEST_F(ProgressDialogTest, EscCancelsOneTaskAndTheNextRunsToItsEnd) {
    ShowProgress(0, "", "Normalizing", "", 100);
    EXPECT_FALSE(ProgressCancelled());
    Press(Qt::Key_F4);
    EXPECT_FALSE(ProgressCancelled());
    EXPECT_TRUE(Dialog().isVisible()); // keys never close the dialog
    Press(Qt::Key_Escape);
    EXPECT_TRUE(ProgressCancelled());
    EXPECT_TRUE(Dialog().isVisible());
    HideProgress();

    ShowProgress(0, "", "Finding Amplitude", "", 1000);
    // The check follows each update, not just the last one, so an Esc left over from the first
    // task is caught at the step where it shows.
    for (int i = 0; i <= 100; i += 10) {
        UpdateProgress(i, "working");
        ASSERT_FALSE(ProgressCancelled()) << i;
    }
    HideProgress();
    EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(ProgressDialogTest, NestedTasksShowTheInnerTextAndRestoreTheOuter) {
    // Another top-level window has to be on screen before the show, as its enabled state tells
    // whether the dialog blocks the rest of the program.
    QWidget main;
    main.show();
    ShowProgress(20, "Saving", "Saving file", "block 1", 250);
    EXPECT_FALSE(main.isEnabled());
    ShowProgress(0, "Peaks", "Building peak data", "", 100);
    EXPECT_EQ(Task(), "Building peak data");
    EXPECT_EQ(Dialog().windowTitle(), "Peaks");
    EXPECT_EQ(Dialog().AnimProgressBar->Position(), 0);
    Press(Qt::Key_Escape);
    EXPECT_TRUE(ProgressCancelled()); // an inner Esc is the outer operation's Esc too
    UpdateProgress(60, "half");
    EXPECT_EQ(Status(), "half");
    HideProgress();
    // The outer task is back, hidden until its next update; the other windows stay disabled.
    EXPECT_EQ(Task(), "Saving file");
    EXPECT_EQ(Status(), "block 1");
    EXPECT_EQ(Dialog().windowTitle(), "Saving");
    EXPECT_EQ(Dialog().AnimProgressBar->Position(), 20);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_FALSE(main.isEnabled());
    UpdateProgress(30, "block 2");
    EXPECT_TRUE(Dialog().isVisible());
    HideProgress();
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(Dialog().TaskDepth(), 0);
}

TEST_F(ProgressDialogTest, NeverAppearsWithoutATask) {
    UpdateProgress(50, "stray");
    EXPECT_FALSE(Dialog().isVisible());
    HideProgress(); // unpaired: nothing, and the next task still shows and hides normally
    EXPECT_EQ(Dialog().ShowCount(), 0);
    // Guards the count against going negative: from -1 this show would only reach 0 and the dialog
    // would stay hidden.
    ShowProgress(0, "", "Task", "", 100);
    EXPECT_TRUE(Dialog().isVisible());
    HideProgress();
    HideProgress();
    EXPECT_FALSE(Dialog().isVisible());
    UpdateProgress(10, "late");
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().ShowCount(), 0);
}

TEST_F(ProgressDialogTest, FreeingEndsAShowStillCounted) {
    QWidget main;
    main.show();
    ShowProgress(0, "", "Task", "", 100);
    EXPECT_FALSE(main.isEnabled());
    // The show above has no hide yet. Freeing must undo its effect on main, since a later hide
    // finds no dialog to work on.
    FreeProgressDialog();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(ProgressDialog(), nullptr);
    EXPECT_FALSE(ProgressCancelled());
    ShowProgress(0, "", "Task", "", 100); // no dialog: nothing happens
    HideProgress();
    // Puts a dialog back so that TearDown finds one to free, as it does after the other tests.
    CreateProgressDialog();
}

TEST_F(ProgressDialogTest, RendersPanelLabelsAndBar) {
    ShowProgress(0, "Export", "Exporting: song.wav", "", 100);
    UpdateProgress(40, "Status: 40% done - 00:12 left");
    const QImage shot = Dialog().grab().toImage();
    shot.save(QString::fromStdString((sw::test::PictureOutputDir() / "progress_dialog.png").string()));
    // The probes below use fixed coordinates, so a wrong size ends the test here.
    ASSERT_EQ(shot.size(), QSize(477, 84));
    // Panel: light bevel at the top-left, shaded face getting darker downwards.
    EXPECT_EQ(shot.pixel(0, 0), qRgb(211, 211, 211));
    EXPECT_EQ(shot.pixel(0, 83), qRgb(211, 211, 211));
    EXPECT_EQ(shot.pixel(200, 83), qRgb(173, 173, 173));
    EXPECT_EQ(shot.pixel(300, 1), qRgb(192, 192, 192));
    // Row 82 is the last one above the bottom ring. A bound well under the 192 of row 1 proves the
    // shading without fixing its exact steps.
    EXPECT_LT(qRed(shot.pixel(300, 82)), 170);
    // Bar at (8,56), 462 by 25: bevel, done part on the left 40 %, undone part beyond.
    EXPECT_EQ(shot.pixel(8, 56), qRgb(88, 88, 88));
    EXPECT_EQ(shot.pixel(8 + 461, 56 + 24), qRgb(39, 39, 39));
    // DoneWidth counts from the bar's own left edge, so the bar's x of 8 is added: 8 + 185 = 193.
    // The probes at x 188 and 198 keep clear of the boundary itself.
    const int doneEnd = 8 + Dialog().AnimProgressBar->DoneWidth();
    EXPECT_EQ(Dialog().AnimProgressBar->DoneWidth(), 185);   // round(0.4 * 462)
    EXPECT_GT(qBlue(shot.pixel(doneEnd - 5, 56 + 20)), 230); // done: pale towards (234,234,242)
    EXPECT_LT(qBlue(shot.pixel(doneEnd + 5, 56 + 20)), 120); // undone: dark towards (74,74,74)
    // The task text is drawn in dark ink on the panel.
    bool ink = false;
    // Looks for one dark pixel in columns 8 to 99 and rows 5 to 22, because exact glyph pixels
    // depend on the font. The flag in both loop conditions stops the scan at the first hit.
    for (int y = 5; y < 23 && !ink; ++y)
        for (int x = 8; x < 100 && !ink; ++x)
            ink = qRed(shot.pixel(x, y)) < 80;
    EXPECT_TRUE(ink);
    HideProgress();
}

} // namespace
