/*
 * Drives the numeric edit field with simulated keys and mouse presses and checks its value, its
 * text and how often OnChange fires. The ValueEdit fixture holds a shown host window with the
 * field in it and counts the changes. Most tests call the timer handlers by hand, so no time has
 * to pass; one test lets the real repeat timer run. Values set from code are expected to leave the
 * change count alone, while steps and typed numbers raise it.
 */
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/ui/audio_edit.h"
#include "controls/ui/key_safe_edit.h"
#include "test_clock.h"
#include "widget_pictures.h"

namespace {

// The clock is declared first, so it exists before the field is built and is destroyed after it.
// The field is a child of host, which deletes it.
struct ValueEdit {
    TestClock clock;
    QWidget host;
    TAudioEdit* edit = new TAudioEdit(&host);
    int changes = 0;

    ValueEdit() {
        host.resize(120, 40);
        edit->move(10, 10);
        edit->OnChange = [this](QWidget*) { ++changes; };
        host.show();
    }

    QString Text() const { return edit->Edit()->text(); }
    // Types text as keys and lets the pause pass, as a user who stops typing.
    void Type(const QString& text) {
        // With the old text selected, the first accepted key replaces it. Advancing the clock and
        // calling TimerTick stands for the pause after typing.
        edit->Edit()->setFocus();
        edit->Edit()->selectAll();
        QTest::keyClicks(edit->Edit(), text);
        clock.Advance(600);
        edit->Edit()->TimerTick();
    }
};

} // namespace

TEST(AudioEditTest, ValueFromCodeClampsWithoutOnChangeAndTheButtonStillFires) {
    ValueEdit v;
    EXPECT_EQ(v.edit->height(), 20);
    v.edit->SetValue(2000);
    EXPECT_EQ(v.edit->Value(), 1000);
    EXPECT_EQ(v.changes, 0);
    EXPECT_EQ(v.Text(), "1000");
    // The value is already at its upper limit of 1000, yet the press still reports one change.
    QTest::mousePress(v.edit->UpButton(), Qt::LeftButton);
    QTest::mouseRelease(v.edit->UpButton(), Qt::LeftButton);
    EXPECT_EQ(v.edit->Value(), 1000);
    EXPECT_EQ(v.changes, 1);
}

TEST(AudioEditTest, HoldingTheButtonRepeatsAfterFiveTicks) {
    ValueEdit v;
    v.edit->SetIncrement(1);
    QTest::mousePress(v.edit->UpButton(), Qt::LeftButton);
    EXPECT_EQ(v.edit->Value(), 1);
    EXPECT_TRUE(v.edit->RepeatTimer().isActive());
    // The press itself gives 1. Ticks 1 to 4 do nothing and ticks 5 to 10 add one each: 1 + 6 = 7.
    for (int tick = 1; tick <= 10; ++tick) // one second of 100 ms ticks
        v.edit->RepeatTick();
    QTest::mouseRelease(v.edit->UpButton(), Qt::LeftButton);
    EXPECT_EQ(v.edit->Value(), 7);
    EXPECT_FALSE(v.edit->RepeatTimer().isActive());
}

TEST(AudioEditTest, TheRepeatTimerStepsOncePerTickThatRanAfterTheFourth) {
    ValueEdit v;
    int ticks = 0;
    QObject::connect(&v.edit->RepeatTimer(), &QTimer::timeout, [&] { ++ticks; });
    QTest::mousePress(v.edit->DownButton(), Qt::LeftButton);
    // Set after the press, so the step made by the press does not count and only the ticks move
    // the value.
    v.edit->SetValue(500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 8; }, 20000))
        << "the repeat timer ticked " << ticks << " times";
    QTest::mouseRelease(v.edit->DownButton(), Qt::LeftButton);
    // Compared with the ticks that really ran, so a slow machine does not fail the test: 8 ticks
    // give 500 - 4 = 496.
    EXPECT_EQ(v.edit->Value(), 500 - (ticks - 4));
}

TEST(AudioEditTest, BigStepsFromRightClickPageKeysAndCtrlArrows) {
    ValueEdit v;
    v.edit->SetValue(500);
    QTest::mousePress(v.edit->DownButton(), Qt::RightButton);
    QTest::mouseRelease(v.edit->DownButton(), Qt::RightButton);
    EXPECT_EQ(v.edit->Value(), 490);
    v.edit->Edit()->setFocus();
    QTest::keyClick(v.edit->Edit(), Qt::Key_PageDown);
    EXPECT_EQ(v.edit->Value(), 480);
    QTest::keyClick(v.edit->Edit(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(v.edit->Value(), 470);
    QTest::keyClick(v.edit->Edit(), Qt::Key_Down);
    EXPECT_EQ(v.edit->Value(), 469);
    // With Shift added, Ctrl no longer makes the step big: 469 goes to 470, not 479.
    QTest::keyClick(v.edit->Edit(), Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(v.edit->Value(), 470);
    // One change for each of the five steps; SetValue added none.
    EXPECT_EQ(v.changes, 5);
}

TEST(AudioEditTest, KindsSetRangeAndText) {
    ValueEdit v;
    struct Case {
        TAudioEditKind kind;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {aekTick, 7, "007"}, {aekTempo, 120, "120.00"}, {aekPercentage, 50, "50%"}, {aekNote, 60, "C 5"}};
    for (const Case& c : cases) {
        v.edit->SetAudioEditKind(c.kind);
        v.edit->SetValue(c.value);
        EXPECT_EQ(v.Text(), c.text);
    }
    v.edit->SetAudioEditKind(aekWheel);
    v.edit->SetValue(8000);
    // Changing the kind brings the old value into the new range, 8000 down to 127, and does so
    // without OnChange.
    v.edit->SetAudioEditKind(aekController);
    EXPECT_EQ(v.edit->Value(), 127);
    EXPECT_EQ(v.changes, 0);
}

TEST(AudioEditTest, TypedRealTextIsReadAfterThePause) {
    ValueEdit v;
    v.edit->SetAudioEditKind(aekReal);
    v.edit->SetValue(3);
    // A lone point is not a number, so the value stays 3.
    v.Type(".");
    EXPECT_EQ(v.edit->Value(), 3);
    v.Type(".5");
    EXPECT_EQ(v.edit->Value(), 0.5);
    // An unfinished number keeps the last value, and the text is left as typed so that the user
    // can go on.
    v.Type("1.");
    EXPECT_EQ(v.edit->Value(), 0.5);
    EXPECT_EQ(v.Text(), "1.");
    v.Type("12");
    EXPECT_EQ(v.edit->Value(), 12);
    EXPECT_EQ(v.changes, 2);
}

TEST(AudioEditTest, RejectedCharactersNeverReachTheField) {
    ValueEdit v;
    v.edit->SetAudioEditKind(aekNote);
    // The space, x and H are dropped as they are typed.
    v.Type("D#3 xH");
    EXPECT_EQ(v.Text().toStdString(), "D#3");
    v.edit->SetAudioEditKind(aekPercentage);
    v.Type("75%");
    EXPECT_EQ(v.edit->Value(), 75);
    EXPECT_EQ(v.Text(), "75%");
    // Had Ctrl+A selected the text, Backspace would have emptied the field instead of removing
    // just the percent sign.
    QTest::keyClick(v.edit->Edit(), Qt::Key_A, Qt::ControlModifier); // no select-all while Ctrl is held
    QTest::keyClick(v.edit->Edit(), Qt::Key_Backspace);
    EXPECT_EQ(v.Text(), "75");
}

TEST(AudioEditTest, PaintsBlackFrameAndTheStepButtons) {
    ValueEdit v;
    v.edit->SetValue(42);
    const QImage image = Shot(*v.edit);
    // Left edge of the area holding the step buttons, from which the next probes are counted.
    const int bx = v.edit->width() - v.edit->BtnPanelWidth() - 3;
    EXPECT_EQ(Probe(image, 0, 0), clBlack);
    EXPECT_EQ(Probe(image, bx, 0), RGBColor(245, 245, 245));
    EXPECT_EQ(Probe(image, bx + 1, 1), RGBColor(221, 221, 221));
    EXPECT_EQ(Probe(image, v.edit->width() - 1, 9), RGBColor(42, 42, 42));
    // The arrow colour that the quick defaults test expects for ValueEditButtons.
    EXPECT_TRUE(HasColor(image, RGBColor(74, 74, 74)));
    SavePicture(v.host, "audio_edit");
    QTest::mousePress(v.edit->UpButton(), Qt::LeftButton);
    SavePicture(v.host, "audio_edit_up_pressed");
    EXPECT_TRUE(HasColor(Shot(*v.edit->UpButton()), RGBColor(220, 220, 220)));
    QTest::mouseRelease(v.edit->UpButton(), Qt::LeftButton);
}
