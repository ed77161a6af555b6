/*
 * Tests the text controls in two ways: by probing pixels of labels, check boxes and edits, and by
 * counting the notices of an edit that waits for a pause in typing. That edit reports each change
 * at once and a second, settled notice later, once its timer finds that enough time has passed on
 * a clock the test moves by hand. Real timer ticks and test time are separate, so a test sets the
 * clock first and then waits for ticks. The last test checks that a check box shows its
 * surroundings' colour when drawn inside a whole window.
 */
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_notebook.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/widget_font.h"
#include "test_clock.h"
#include "widget_pictures.h"

namespace {

// A label on a plain panel in a font without smoothing, so every ink pixel has the pen colour.
struct LabelOnPanel {
    TQuickPanel panel;
    TQuickLabel* label = new TQuickLabel("Label", &panel);

    LabelOnPanel() {
        panel.resize(80, 30);
        panel.SetBorderWidth(0);
        QFont f = panel.font();
        f.setPixelSize(16);
        f.setStyleStrategy(QFont::NoAntialias);
        // Set on the panel, not on the label, which takes it over as a child widget.
        panel.setFont(f);
        label->setGeometry(4, 4, 70, 22);
    }
};

} // namespace

TEST(QuickLabelTest, EnabledTextIsBlackWhateverTheFont) {
    LabelOnPanel l;
    // The label would inherit this white from its parent, so black ink with no white pixel shows
    // that it uses its own colour.
    SetFontColor(&l.panel, clWhite);
    const QImage image = Shot(*l.label);
    EXPECT_TRUE(HasColor(image, clBlack));
    EXPECT_FALSE(HasColor(image, clWhite));
    EXPECT_EQ(l.label->focusPolicy(), Qt::NoFocus);
    SavePicture(l.panel, "quick_label_enabled");
}

TEST(QuickLabelTest, DisabledTextIsDrawnTwiceOffsetByOnePixel) {
    LabelOnPanel l;
    l.label->setEnabled(false);
    const QImage image = Shot(*l.label);
    const TColor dark = RGBColor(51, 51, 51), light = RGBColor(187, 187, 187);
    int darkPixels = 0;
    // Both loops stop one short of the edge because each dark pixel is compared with the one to
    // its right and below.
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x) {
            if (Probe(image, x, y) != dark)
                continue;
            ++darkPixels;
            // The light copy lies one pixel right and down, and the dark text is drawn over it. So
            // that neighbour is light, or dark where another part of the glyph covers it.
            const TColor below = Probe(image, x + 1, y + 1);
            EXPECT_TRUE(below == light || below == dark) << x << "," << y;
        }
    // Without dark pixels the loop would have checked nothing and passed, so a minimum count is
    // required.
    EXPECT_GT(darkPixels, 10);
    EXPECT_TRUE(HasColor(image, light));
    EXPECT_FALSE(HasColor(image, clBlack));
    SavePicture(l.panel, "quick_label_disabled");
}

TEST(QuickCheckBoxTest, BoxColourAndMarkFollowTheState) {
    TQuickPanel panel;
    panel.resize(160, 24);
    auto* box = new TQuickCheckBox("Associate WAV", &panel);
    box->setGeometry(4, 2, 150, 18);
    panel.show();
    const int centre = 9;
    struct Case {
        bool checked, enabled, indeterminate;
        TColor box;
        bool mark;
        const char* picture;
    };
    // The mark shows just for an enabled, checked box. When disabled, the same checked state is
    // told by the darker fill alone.
    const std::vector<Case> cases = {
        {false, true, false, clWhite, false, "quick_check_box_unchecked"},
        {true, true, false, clWhite, true, "quick_check_box_checked"},
        {true, false, false, RGBColor(54, 54, 54), false, "quick_check_box_checked_disabled"},
        {false, true, true, RGBColor(122, 122, 122), false, "quick_check_box_indeterminate"},
    };
    for (const Case& c : cases) {
        // One box serves all the cases, so each round sets all three states and nothing carries
        // over from the round before.
        box->setChecked(c.checked);
        box->setEnabled(c.enabled);
        box->SetIndeterminate(c.indeterminate);
        const QImage image = Shot(*box);
        EXPECT_EQ(Probe(image, 2, 2), c.box) << c.picture;
        EXPECT_EQ(Probe(image, 1, 1), RGBColor(241, 241, 241)) << c.picture;
        EXPECT_EQ(Probe(image, 16, 16), RGBColor(32, 32, 32)) << c.picture;
        bool mark = false;
        // Searches the inner 10 by 10 pixels, away from the ring, whose corners are probed at (1,
        // 1) and (16, 16).
        for (int y = 4; y < 14; ++y)
            for (int x = 4; x < 14; ++x)
                mark = mark || Probe(image, x, y) == clBlack;
        EXPECT_EQ(mark, c.mark) << c.picture;
        // The mark must also cross the middle of the box: the centre pixel has the fill colour
        // exactly when no mark is expected.
        EXPECT_EQ(Probe(image, centre, centre) == c.box, !c.mark) << c.picture;
        SavePicture(panel, c.picture);
    }
}

TEST(QuickCheckBoxTest, AClickAnywhereToggles) {
    TQuickCheckBox box("Toggle");
    box.resize(120, 18);
    box.show();
    // x 100 is far to the right of the box itself, so a hit there shows that the whole control
    // reacts.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(100, 9));
    EXPECT_TRUE(box.isChecked());
}

TEST(QuickComboBoxTest, IndeterminateGreysTheFace) {
    TQuickComboBox combo;
    combo.SetIndeterminate(true);
    EXPECT_EQ(QRgbToColor(combo.palette().color(QPalette::Base).rgb()), RGBColor(153, 153, 153));
    combo.SetIndeterminate(false);
    EXPECT_EQ(QRgbToColor(combo.palette().color(QPalette::Base).rgb()), clWhite);
}

namespace {

// A key-safe edit on a test clock, counting its notifications and the settle checks that ran.
struct SafeEdit {
    // Declared before the edit, so the clock exists when the edit is built and is still there when
    // the edit is destroyed.
    TestClock clock;
    TKeySafeEdit edit;
    int changes = 0;
    int settled = 0;
    int ticks = 0;

    SafeEdit() {
        edit.OnChange = [this](QWidget*) { ++changes; };
        edit.OnKeySafeChange = [this](QWidget*) { ++settled; };
        QObject::connect(&edit.SettleTimer(), &QTimer::timeout, [this] { ++ticks; });
        edit.show();
    }

    // Lets the settle timer run n more times.
    void WaitTicks(int n) {
        // Counts from the ticks seen so far. A stopped timer ends the wait too, as it would never
        // reach the target; otherwise the wait fails after ten seconds.
        const int target = ticks + n;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= target || !edit.SettleTimer().isActive(); }, 10000))
            << "the settle timer neither ticked " << n << " more times nor stopped";
    }
};

} // namespace

TEST(KeySafeEditTest, TypingSettlesOnceAfterThePause) {
    SafeEdit s;
    QTest::keyClicks(&s.edit, "123");
    EXPECT_EQ(s.changes, 3);
    s.WaitTicks(3);
    EXPECT_EQ(s.settled, 0); // the clock has not moved: still typing
    // 400 is still within the pause and 400 + 101 = 501 is past it, so the limit lies between the
    // two. The timer must tick after each move of the clock, since the check is made on a tick.
    s.clock.Advance(400);
    s.WaitTicks(1);
    EXPECT_EQ(s.settled, 0);
    s.clock.Advance(101);
    s.WaitTicks(1);
    EXPECT_EQ(s.settled, 1);
    EXPECT_FALSE(s.edit.SettleTimer().isActive());
    EXPECT_EQ(s.changes, 3);
}

TEST(KeySafeEditTest, EnterOnUnchangedTextFiresBoth) {
    SafeEdit s;
    s.edit.setText("42");
    // setText has already raised both notices, so the counters restart here and what follows
    // belongs to Enter alone.
    s.changes = s.settled = 0;
    QTest::keyClick(&s.edit, Qt::Key_Return);
    EXPECT_EQ(s.changes, 1);
    EXPECT_EQ(s.settled, 1);
}

TEST(KeySafeEditTest, ChangesFromCodeOrPasteSettleAtOnce) {
    SafeEdit s;
    s.edit.setText("from code");
    EXPECT_EQ(s.settled, 1);
    QTest::keyClicks(&s.edit, "x");
    // The typed x has started a pause that is not over, so this change joins it and does not
    // settle at once, unlike the first setText.
    s.edit.setText("while typing");
    EXPECT_EQ(s.settled, 1);
    QApplication::clipboard()->setText("pasted");
    QTest::keyClick(&s.edit, Qt::Key_V, Qt::ControlModifier);
    // The paste settles immediately, even with typing still pending, which brings the count from 1
    // to 2.
    EXPECT_EQ(s.settled, 2);
}

TEST(QuickEditTest, DrawsItselfWhileUnfocused) {
    QWidget host;
    host.resize(140, 40);
    auto* edit = new TQuickEdit(&host);
    edit->setGeometry(5, 5, 120, edit->height());
    edit->setText("Unfocused");
    host.show();
    const QImage image = Shot(*edit);
    EXPECT_EQ(Probe(image, 0, 0), clBlack); // single border
    EXPECT_EQ(Probe(image, 1, 1), clWhite);
    EXPECT_TRUE(HasColor(image, clBlack));
    SavePicture(host, "quick_edit");
}

// The box shows the page under its group box, also when the whole window is drawn at once
// (the window's own drawing must not shift what lies under the box).
TEST(QuickCheckBoxTest, InAGroupBoxOnAPageShowsThePageWhenTheWindowIsDrawn) {
    TQuickNotebook book;
    book.resize(424, 231);
    book.SetPages({"Shell"});
    QWidget* page = book.Pages().GetObject(0);
    auto* group = new TQuickGroupBox(page);
    group->setGeometry(8, 6, 400, 132);
    auto* box = new TQuickCheckBox("x", group);
    box->setGeometry(12, 20, 370, 17);
    book.show();
    QApplication::processEvents();
    // Translates a point of the box into notebook coordinates through group and page. x 200 is
    // well past the one-letter caption, so only background is compared.
    const QPoint at = box->mapTo(&book, QPoint(200, 8));
    EXPECT_EQ(Probe(Shot(book), at.x(), at.y()), Probe(Shot(*box), 200, 8));
    box->hide();
    // With the box hidden, the notebook's picture has the bare face at that point, and the box
    // drawn alone must still give the same colour.
    EXPECT_EQ(Probe(Shot(book), at.x(), at.y()), Probe(Shot(*box), 200, 8));
}
