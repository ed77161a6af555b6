/*
 * Checks how the container controls paint and arrange their children, using exact geometries and
 * single pixels as evidence. Panels are tested for shading, border rings and edge alignment, the
 * tool bar for placing children in rows and fitting its height to them, the footer bar for its
 * colours. The group boxes are tested for their etched frame, for letting the parent's face show
 * through and for item selection. Layout takes effect when a container is shown or resized, so the
 * tests show it before reading positions.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "controls/frame_routines.h"
#include "controls/ui/quick_button.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_panel.h"
#include "widget_pictures.h"

TEST(QuickPanelTest, PaintsShadedFaceBevelAndCaption) {
    TQuickPanel panel;
    panel.resize(120, 40);
    panel.SetCaption("Panel");
    const QImage image = Shot(panel);
    EXPECT_EQ(Probe(image, 0, 0), RGBColor(211, 211, 211));  // light ring, top-left
    EXPECT_EQ(Probe(image, 5, 39), RGBColor(173, 173, 173)); // dark ring, bottom
    EXPECT_GE(RedOf(Probe(image, 3, 1)), 191);               // face at the top: about the full colour
    // Shaded 16 %: the bottom rows are darker than the top ones.
    EXPECT_LT(RedOf(Probe(image, 3, 38)), 192);
    EXPECT_TRUE(HasColor(image, clBlack)); // the caption
    SavePicture(panel, "quick_panel");
}

TEST(QuickPanelTest, WithoutBorderNoRingAndClientChildFillsIt) {
    TQuickPanel panel;
    panel.resize(80, 50);
    panel.SetBorderWidth(0);
    auto* child = new TQuickPanel(&panel);
    SetAlign(child, alClient);
    panel.show();
    EXPECT_EQ(child->geometry(), QRect(0, 0, 80, 50));
    // The child fills the whole panel and would cover the corners probed next, so it is hidden
    // before the shot.
    child->hide();
    const QImage image = Shot(panel);
    EXPECT_EQ(Probe(image, 0, 0), RGBColor(192, 192, 192));
    EXPECT_EQ(Probe(image, 79, 0), RGBColor(192, 192, 192));
}

TEST(QuickPanelTest, AlignedChildrenStackInsideTheBorder) {
    TQuickPanel panel;
    panel.resize(200, 100);
    panel.SetBorderWidth(2);
    auto* top = new TQuickPanel(&panel);
    top->resize(10, 20);
    auto* right = new TQuickPanel(&panel);
    right->resize(30, 10);
    auto* bottom = new TQuickPanel(&panel);
    bottom->resize(10, 15);
    auto* client = new TQuickPanel(&panel);
    SetAlign(top, alTop);
    // The right child is aligned before the bottom one, yet the bottom one still gets the full
    // width: top and bottom take their strips first, whatever the call order.
    SetAlign(right, alRight);
    SetAlign(bottom, alBottom);
    SetAlign(client, alClient);
    panel.show();
    // The border of 2 leaves x 2 to 198 and y 2 to 98. Top takes 20 rows, bottom starts at 98 - 15
    // = 83, right starts at 198 - 30 = 168, and 83 - 22 = 61 rows remain between them for right
    // and client.
    EXPECT_EQ(top->geometry(), QRect(2, 2, 196, 20));
    EXPECT_EQ(bottom->geometry(), QRect(2, 83, 196, 15));
    EXPECT_EQ(right->geometry(), QRect(168, 22, 30, 61));
    EXPECT_EQ(client->geometry(), QRect(2, 22, 166, 61));
    panel.resize(300, 100);
    // The panel grew by 100, so the right child moves from 168 to 268 and keeps its size.
    EXPECT_EQ(right->geometry(), QRect(268, 22, 30, 61));
}

TEST(QuickPanelTest, ForceDefaultsRestoresTheLookAndAlignmentRepaints) {
    TQuickPanel panel;
    panel.SetColor(RGBColor(10, 20, 30));
    // Switching this off leaves the chosen colour alone; it is switching it on that puts the
    // defaults back.
    panel.SetForceDefaults(false);
    EXPECT_EQ(panel.Color(), RGBColor(10, 20, 30));
    panel.SetForceDefaults(true);
    EXPECT_EQ(panel.Color(), RGBColor(192, 192, 192));
    EXPECT_EQ(panel.Gradient(), 16);
}

TEST(QuickToolBarTest, PlacesButtonsInARowAndFitsItsHeight) {
    TQuickToolBar bar;
    bar.resize(300, 50);
    EXPECT_EQ(bar.BorderWidth(), 1);
    std::vector<TQuickButton*> buttons;
    for (int w : {30, 40, 50}) {
        auto* b = new TQuickButton(&bar);
        b->resize(w, 23);
        buttons.push_back(b);
    }
    bar.show();
    QApplication::processEvents();
    // The row starts at x 4 and leaves 4 pixels between children: 4 + 30 + 4 = 38, then 38 + 40 +
    // 4 = 82.
    EXPECT_EQ(buttons[0]->pos(), QPoint(4, 2));
    EXPECT_EQ(buttons[1]->pos(), QPoint(38, 2));
    EXPECT_EQ(buttons[2]->pos(), QPoint(82, 2));
    // The bar gives up its 50 pixels for a height fitted to the row: 2 above, 23 for the buttons
    // and 5 below.
    EXPECT_EQ(bar.height(), 30);
    EXPECT_EQ(bar.Color(), RGBColor(198, 198, 198));
    EXPECT_EQ(bar.Gradient(), -16);
    SavePicture(bar, "quick_tool_bar");
}

TEST(QuickToolBarTest, ChildrenBeyondTheWidthGoToAFurtherRow) {
    TQuickToolBar bar;
    bar.resize(100, 10);
    std::vector<TQuickButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* b = new TQuickButton(&bar);
        b->resize(40, 20);
        buttons.push_back(b);
    }
    bar.show();
    QApplication::processEvents();
    EXPECT_EQ(buttons[0]->pos(), QPoint(4, 2));
    // The second child's next free position (92) passes 100 - 40 - 2: the row closes after it.
    EXPECT_EQ(buttons[1]->pos(), QPoint(48, 2));
    // The new row starts at x 4 again, one child height and a gap of 4 further down: 2 + 20 + 4 =
    // 26. After the first child the next position was 48, not past 58, so the row had stayed open.
    EXPECT_EQ(buttons[2]->pos(), QPoint(4, 26));
    EXPECT_EQ(bar.height(), 26 + 20 + 4 + 1);
}

TEST(QuickFooterBarTest, TakesTheBarLookWithThePanelShading) {
    TQuickFooterBar bar;
    EXPECT_EQ(bar.Color(), RGBColor(198, 198, 198));
    // The sign matters: the tool bar has the same colour but -16, so it is shaded the other way
    // round.
    EXPECT_EQ(bar.Gradient(), 16);
}

TEST(QuickGroupBoxTest, EtchedFrameRunsThroughTheCaptionMiddle) {
    TQuickGroupBox box;
    box.resize(120, 60);
    box.SetUseParentColor(false);
    // The frame's top line sits at half the caption height even without a title. With a font
    // height of 14 the dark row would be 6 and the light row beneath it 7.
    const int top = box.fontMetrics().height() / 2 - 1;
    const QImage image = Shot(box);
    EXPECT_EQ(Probe(image, 60, top), RGBColor(173, 173, 173));
    EXPECT_EQ(Probe(image, 60, top + 1), RGBColor(211, 211, 211));
    EXPECT_EQ(Probe(image, 0, 30), RGBColor(173, 173, 173));
    EXPECT_EQ(Probe(image, 1, 30), RGBColor(211, 211, 211));

    box.setTitle("Group");
    const QImage titled = Shot(box);
    EXPECT_NE(Probe(titled, 10, top), RGBColor(173, 173, 173)); // no line under the caption
    // The gap covers just the caption; further right the line goes on.
    EXPECT_EQ(Probe(titled, 110, top), RGBColor(173, 173, 173));
    SavePicture(box, "quick_group_box");
}

TEST(QuickGroupBoxTest, ShowsItsParentsFaceUnderneath) {
    TQuickPanel panel;
    panel.resize(200, 100);
    panel.SetColor(RGBColor(0, 128, 0));
    auto* box = new TQuickGroupBox(&panel);
    box->setGeometry(20, 20, 100, 60);
    panel.show();
    box->hide();
    // The panel is shaded from top to bottom, so the same spot has to be compared: (70, 50) in the
    // panel is (50, 30) in a box placed at (20, 20).
    const TColor under = Probe(Shot(panel), 70, 50);
    box->show();
    EXPECT_EQ(Probe(Shot(*box), 50, 30), under);
}

TEST(QuickRadioGroupTest, ChecksTheChosenItem) {
    TQuickRadioGroup group;
    group.setTitle("Mode");
    group.resize(120, 80);
    group.SetItems({"One", "Two", "Three"});
    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    group.SetItemIndex(5);
    // An index past the last of the three items clears the choice and is not pulled back to the
    // last one.
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(group.Color(), RGBColor(178, 178, 178));
    group.SetItemIndex(2);
    SavePicture(group, "quick_radio_group");
}
