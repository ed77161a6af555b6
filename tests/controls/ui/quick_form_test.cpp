/*
 * Tests the base form through a small sample dialog: its default look, its solid background, its
 * counted show and its entry in the control registry. BeginShow and EndShow work as a pair around
 * a counter: the first begin shows the form and disables the other visible windows, and the end
 * that brings the count to 0 hides it and restores them. Windows that were disabled beforehand are
 * left as they were, and the focused field of a window gets its focus back.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "controls/control_registry.h"
#include "controls/ui/quick_form.h"
#include "support/test_env.h"

namespace {

// A small dialog as the program builds them: the subclass sets its own colour and font, which
// the quick form's defaults override.
class SampleForm : public TQuickForm {
public:
    SampleForm() {
        setWindowTitle("Scale");
        SetColor(RGBColor(0, 0, 0));
        setFont(QFont("DejaVu Serif", 8));
        // Comes after the colour and font calls, so the test can see that the defaults win over
        // values already set.
        ApplyDefaults();
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel("Scale by (%):"), 0, 0);
        grid->addWidget(new QLineEdit("100"), 0, 1);
        grid->addWidget(new QLabel("Channels:"), 1, 0);
        auto* channels = new QComboBox;
        channels->addItems({"Both", "Left", "Right"});
        grid->addWidget(channels, 1, 1);
        grid->addWidget(new QCheckBox("Clip to full scale"), 2, 0, 1, 2);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(new QPushButton("OK"));
        buttons->addWidget(new QPushButton("Cancel"));
        // Given the form as its parent, this layout is installed on it. The nested layouts and
        // their widgets then belong to the form, which deletes them.
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addStretch();
        layout->addLayout(buttons);
        resize(320, 150);
    }
};

} // namespace

TEST(QuickFormTest, DefaultsOverrideTheSubclassAndThePaintIsSolid) {
    SampleForm form;
    EXPECT_EQ(form.Color(), RGBColor(192, 192, 192));
    EXPECT_EQ(form.font().family(), "Liberation Sans");
    EXPECT_EQ(form.font().pixelSize(), 12);
    ASSERT_NE(QuickControlsRegistry(), nullptr);
    // The form is entered in the registry while it is built, in the bucket that BucketOf picks for
    // it; an index of 0 or more means it was found.
    EXPECT_GE(QuickControlsRegistry()->Bucket(TQGlobalControls::BucketOf(&form))->IndexOf(&form), 0);

    const QImage shot = form.grab().toImage();
    EXPECT_EQ(shot.pixel(1, 1), qRgb(192, 192, 192));
    EXPECT_EQ(shot.pixel(shot.width() - 2, shot.height() / 2), qRgb(192, 192, 192));
    shot.save(QString::fromStdString((sw::test::PictureOutputDir() / "quick_form.png").string()));

    form.resize(400, 200); // a resize repaints everything
    const QImage bigger = form.grab().toImage();
    // This point lies outside the old 320 by 150 area, so it has the face colour only if the newly
    // gained part is painted too.
    EXPECT_EQ(bigger.pixel(398, 198), qRgb(192, 192, 192));
}

TEST(QuickFormTest, CountedShowDisablesOnlyWindowsThatWereEnabled) {
    // The three windows cover the cases: main is visible and enabled, tools is visible but
    // disabled beforehand, and hidden is never shown and so must be left alone.
    QWidget main, tools, hidden;
    main.show();
    tools.show();
    tools.setEnabled(false);
    SampleForm form;
    form.BeginShow();
    form.BeginShow();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(hidden.isEnabled());
    form.EndShow();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(main.isEnabled());
    form.EndShow();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(tools.isEnabled()); // it was disabled before and stays so
    form.EndShow();                  // unpaired: nothing
    EXPECT_EQ(form.ShowCount(), 0);
    // If the unpaired end had taken the count to -1, this show would reach just 0 and main would
    // stay enabled.
    form.BeginShow();
    EXPECT_EQ(form.ShowCount(), 1);
    EXPECT_FALSE(main.isEnabled());
    form.EndShow();
    EXPECT_TRUE(main.isEnabled());
}

TEST(QuickFormTest, AWindowGetsItsKeyboardBackAfterTheShow) {
    QWidget main;
    auto* first = new QLineEdit(&main);
    auto* second = new QLineEdit(&main);
    second->move(0, 30);
    main.show();
    second->setFocus();
    ASSERT_EQ(main.focusWidget(), second);
    SampleForm form;
    // Qt takes the focus from a field when its window is disabled, so enabling main again is not
    // enough: the form has to hand the focus back to the field that had it.
    form.BeginShow();
    form.EndShow();
    EXPECT_EQ(main.focusWidget(), second) << "not to the first field, nor nowhere";
    EXPECT_NE(main.focusWidget(), first);
}

TEST(QuickFormTest, DestroyedFormLeavesTheRegistry) {
    auto form = std::make_unique<SampleForm>();
    // The bucket and index are fetched while the form still exists, as BucketOf needs the live
    // form.
    const auto* bucket = QuickControlsRegistry()->Bucket(TQGlobalControls::BucketOf(form.get()));
    const std::int32_t index = bucket->IndexOf(form.get());
    ASSERT_GE(index, 0);
    form.reset();
    // The slot is emptied, not removed, so entries behind it keep their indexes. HasHoles records
    // that the list now contains such a gap.
    EXPECT_EQ(bucket->List()[index], nullptr);
    EXPECT_TRUE(bucket->HasHoles);
}
