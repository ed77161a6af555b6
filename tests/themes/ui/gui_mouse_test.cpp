/*
 * Checks how presses, moves and releases turn into values for knobs, switches and fields. The
 * fixture's Press, MoveTo and Release send the mouse events and move the real cursor where needed,
 * and the window's callbacks store each result in values under the control's index. Moves are
 * timed by the fixture's clock, not by real time, so a test decides whether a move counts or comes
 * too soon. The override cursor and the cursor position are shared by the whole application, so a
 * drag has to end with a Release before the next one starts.
 */
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "gui_window_fixture.h"
#include "platform/window_messages.h"
#include "themes/theme_gui_body.h"

namespace {

using GuiMouse = GuiWindowTest;

TEST_F(GuiMouse, DraggingAKnobStepsItFromTheMouseDownPointWhichTheCursorKeeps) {
    struct Case {
        float start;
        // Pixels towards the top of the window; it is subtracted from y, which grows downwards.
        int up;
        float expected;
    };
    // The distance does not scale the value directly: 1 pixel gives one step of 0.1, while 20
    // pixels give two. The last two cases start at an end of the range and must stay there.
    const Case cases[] = {
        {0.5f, 1, 0.6f}, {0.5f, 20, 0.7f}, {0.5f, -1, 0.4f}, {1.0f, 5, 1.0f}, {0.0f, -5, 0.0f}};
    TSPThemeGUIControl* knob = Build(1, 40, 60, 0);
    ASSERT_EQ(knob->Width, 30);
    const QPoint down = Centre(*knob);
    for (const Case& c : cases) {
        values[0] = c.start;
        Press(down);
        MoveTo(down - QPoint(0, c.up));
        EXPECT_FLOAT_EQ(values[0], c.expected) << c.start << " " << c.up;
        // The cursor is put back after the move, so the next move is again measured from the mouse
        // down point.
        EXPECT_EQ(CursorOnWindow(), down);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
        // Qt keeps override cursors on a stack, and overrideCursor returns null only once it is
        // empty. This second move would leave one behind if each move pushed its own.
        MoveTo(down - QPoint(0, c.up));
        Release(down);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "hidden twice, shown once";
        EXPECT_EQ(CursorOnWindow(), down);
        EXPECT_FALSE(knob->IsUpdating());
    }
}

TEST_F(GuiMouse, AMoveTooSoonAfterAProcessedOneChangesNothing) {
    TSPThemeGUIControl* knob = Build(1, 40, 60, 0);
    values[0] = 0.5f;
    const QPoint down = Centre(*knob);
    Press(down);
    MoveTo(down - QPoint(0, 1));
    ASSERT_FLOAT_EQ(values[0], 0.6f);
    // Only 30 ms after the processed move, so it is dropped, however far it goes.
    MoveTo(down - QPoint(0, 10), {}, 30);
    EXPECT_FLOAT_EQ(values[0], 0.6f);
    EXPECT_EQ(CursorOnWindow(), down - QPoint(0, 10)) << "the cursor is not put back either";
    // 20 ms more make 50 since the last processed move, and this one counts. The dropped move did
    // not restart the wait, or 20 ms would be too soon as well.
    MoveTo(down - QPoint(0, 1), {}, 20);
    EXPECT_FLOAT_EQ(values[0], 0.7f);
    Release(down);
}

TEST_F(GuiMouse, WithShiftFourMovesStepByOneIncrementAndTheFifthHolds) {
    TSPThemeGUIControl* knob = Build(1, 40, 60, 0);
    values[0] = 0.2f;
    const QPoint down = Centre(*knob);
    Press(down);
    std::vector<float> seen;
    for (int move = 0; move < 6; ++move) {
        // Each move goes 15 pixels from the same point, since the cursor returns there. The values
        // run 0.3, 0.4, 0.5, 0.6, hold once at 0.6, then go on to 0.7.
        MoveTo(down - QPoint(0, 15), Qt::ShiftModifier);
        seen.push_back(values[0]);
    }
    Release(down);
    // Compared with a tolerance, as the repeated additions of 0.1 gather rounding errors.
    const std::vector<float> expected{0.3f, 0.4f, 0.5f, 0.6f, 0.6f, 0.7f};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-6) << i;
}

TEST_F(GuiMouse, AClickStepsByOneIncrementUnlessTheMouseMoved) {
    struct Case {
        Qt::MouseButton button;
        bool moved;
        float expected;
    };
    TSPThemeGUIControl* knob = Build(1, 40, 60, 0);
    const QPoint at = Centre(*knob);
    // Left adds a step of 0.1 and right takes one off. In the third case the move ends where it
    // began, yet it still counts as a move and the release no longer steps.
    for (const Case& c :
         {Case{Qt::LeftButton, false, 0.6f}, {Qt::RightButton, false, 0.4f}, {Qt::LeftButton, true, 0.5f}}) {
        values[0] = 0.5f;
        Press(at, c.button);
        if (c.moved)
            MoveTo(at);
        Release(at, c.button);
        EXPECT_FLOAT_EQ(values[0], c.expected) << c.button << " " << c.moved;
    }
    values[0] = 1.0f;
    Click(at);
    EXPECT_FLOAT_EQ(values[0], 1.0f) << "held within the range";
}

TEST_F(GuiMouse, ASwitchClickTogglesAndItsDragStepsByWholeValues) {
    TSPThemeGUIControl* toggle = Build(22, 40, 60, 3, 1.0f);
    // The steps below rely on an increment that covers the whole range from 0 to 1.
    ASSERT_FLOAT_EQ(toggle->Increment, 1.0f);
    const QPoint at = Centre(*toggle);
    Click(at);
    EXPECT_FLOAT_EQ(values[3], 1.0f);
    Click(at);
    EXPECT_FLOAT_EQ(values[3], 0.0f);

    // The drag takes the value from 0 to 1, then the release toggles it back to 0; unlike with a
    // knob, a move does not cancel the click.
    Press(at);
    MoveTo(at - QPoint(0, 1));
    EXPECT_FLOAT_EQ(values[3], 1.0f) << "one whole step, not two";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a switch keeps its cursor";
    Release(at);
    EXPECT_FLOAT_EQ(values[3], 0.0f) << "the release toggles from the value reached";
}

// A switch that stands upright selects the row of the click, counted from its own top.
TEST_F(GuiMouse, AnUprightSwitchTakesTheRowOfTheClick) {
    TSPThemeGUIControl* rows = Build(22, 40, 120, 4, 1.0f, 2);
    rows->IsHorizontal = false;
    ASSERT_EQ(rows->Height, 48);
    // The control is 48 pixels high and has two values: 2 is in the upper row, 30 and 47 are in
    // the lower one.
    for (const auto& [y, expected] : {std::pair{2, 0.0f}, {30, 1.0f}, {47, 1.0f}}) {
        Click({rows->AbsLeft + 5, rows->AbsTop + y});
        EXPECT_FLOAT_EQ(values[4], expected) << y;
    }
    // A larger Max divides the same 48 pixels among more values, so a click at 40 now gives 2.
    rows->Max = 3;
    Click({rows->AbsLeft + 5, rows->AbsTop + 40});
    EXPECT_FLOAT_EQ(values[4], 2.0f);
    Press({rows->AbsLeft + 5, rows->AbsTop + 2});
    Release({rows->AbsLeft + 5, rows->AbsTop + 40});
    EXPECT_FLOAT_EQ(values[4], 2.0f) << "released in another row";
}

TEST_F(GuiMouse, InSelectModeAClickPicksTheControlAndLeavesItsValue) {
    TSPThemeGUIControl* knob = Build(1, 40, 60, 0);
    values[0] = 0.5f;
    int picked = -1;
    bool selecting = false;
    // Selecting is read inside the callback because it is the state during the click that matters
    // here.
    knob->OnControlClick = [&](TSPThemeGUIControl& c) {
        picked = c.Index;
        selecting = window->Body->Selecting;
    };
    window->Body->SelectMode = true;
    Click(Centre(*knob));
    EXPECT_EQ(picked, 0);
    EXPECT_TRUE(selecting);
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    // Select mode lasts for one click: it is off again afterwards, and the next click steps the
    // knob from 0.5 to 0.6 as usual.
    EXPECT_FALSE(window->Body->SelectMode);
    Click(Centre(*knob));
    EXPECT_FLOAT_EQ(values[0], 0.6f);
}

TEST_F(GuiMouse, AValueChangeRedrawsTheControl) {
    TSPThemeGUIControl* field = Build(23, 40, 60, 5, 0.25f);
    values[5] = 0.25f;
    // The value was set behind the control's back, so the panel is composed anew to make the first
    // picture show 0.25.
    Recompose();
    const QImage before = Grab(*window, QRect(field->AbsLeft, field->AbsTop, field->Width, field->Height));
    Click(Centre(*field));
    EXPECT_FLOAT_EQ(values[5], 0.5f);
    // The redraw is posted, not done within the click; without this the second picture could still
    // show the old value.
    ProcessPostedMessages();
    const QImage after = Grab(*window, QRect(field->AbsLeft, field->AbsTop, field->Width, field->Height));
    EXPECT_NE(after, before);
}

} // namespace
