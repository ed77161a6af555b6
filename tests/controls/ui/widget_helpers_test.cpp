/*
 * Checks the colour dialog's two outcomes and the painting of a parent's surface beneath a child
 * control. The dialog is answered by timers, and the painting is read from a green picture, where
 * green that remains means nothing was painted.
 */
#include <QApplication>
#include <QColorDialog>
#include <QGroupBox>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

#include "controls/ui/parent_background.h"
#include "controls/ui/pick_color.h"

TEST(PickColorTest, CancelKeepsTheStartColourAndOkTakesTheChoice) {
    // The answer is queued before the call because PickColor blocks while its dialog is open; the
    // timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        if (auto* w = QApplication::activeModalWidget())
            static_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(PickColor("Colour", RGBColor(10, 20, 30)), RGBColor(10, 20, 30));
    QTimer::singleShot(0, [] {
        if (auto* w = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            w->setCurrentColor(QColor(200, 100, 50));
            w->accept();
        }
    });
    EXPECT_EQ(PickColor("Colour", RGBColor(10, 20, 30)), RGBColor(200, 100, 50));
}

namespace {

class Striped : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 255));
        p.fillRect(0, 0, width(), 20, QColor(255, 0, 0));
    }
};

// What PaintParentBackground leaves on a green picture of the control's size.
QImage PaintedUnder(QWidget& control) {
    QImage under(control.size(), QImage::Format_RGB32);
    under.fill(Qt::green);
    QPainter p(&under);
    PaintParentBackground(&control, p);
    return under;
}

} // namespace

TEST(ParentBackgroundTest, PaintsTheParentUnderTheControl) {
    Striped parent;
    parent.resize(100, 100);
    QWidget child(&parent);
    // The parent is red in rows 0 to 19. The child starts at row 15, so its rows 0 to 4 are red
    // and row 5, the parent's row 20, is blue.
    child.setGeometry(10, 15, 20, 10);
    const QImage under = PaintedUnder(child);
    EXPECT_EQ(under.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(under.pixel(19, 4), qRgb(255, 0, 0));
    EXPECT_EQ(under.pixel(0, 5), qRgb(0, 0, 255));

    // Without a parent there is nothing to paint, and the picture stays green.
    QWidget orphan;
    orphan.resize(4, 4);
    EXPECT_EQ(PaintedUnder(orphan).pixel(1, 1), qRgb(0, 255, 0));
}

TEST(ParentBackgroundTest, ControlInGroupBoxGetsTheGroupBoxParent) {
    Striped outer;
    outer.resize(100, 100);
    QGroupBox box("Group", &outer);
    box.setGeometry(5, 5, 80, 80);
    QWidget child(&box);
    // Both offsets must be added, 5 for the box and 5 for the child, to reach the outer widget's
    // row 10.
    child.setGeometry(10, 5, 20, 20);
    const QImage under = PaintedUnder(child);
    EXPECT_EQ(under.pixel(0, 0), qRgb(255, 0, 0));  // outer row 10
    EXPECT_EQ(under.pixel(0, 19), qRgb(0, 0, 255)); // outer row 29
}
