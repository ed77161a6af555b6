#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "shims/editor_cascade.h"

namespace {

// Which choice a new window makes among the places of the cascade, in an area with room for many.
TEST(EditorCascade, ANewWindowTakesTheFirstPlaceNoOpenWindowIsNear) {
    const QRect area(0, 0, 1000, 800);
    const QPoint first(100, 60);
    const QSize size(400, 300);
    const struct {
        const char* what;
        std::vector<QPoint> taken;
        QPoint place;
    } cases[] = {
        {"none open", {}, {100, 60}},
        {"the first place taken", {{100, 60}}, {128, 88}},
        {"the middle one of three closed", {{100, 60}, {156, 116}}, {128, 88}},
        {"the first two taken, in any order", {{128, 88}, {100, 60}}, {156, 116}},
        {"a window moved near the first place", {{120, 50}}, {128, 88}},
        {"windows a whole step away across or down", {{72, 60}, {100, 88}, {128, 32}}, {100, 60}},
        {"a window between the first two places", {{114, 74}}, {156, 116}},
        {"a window near the second place only", {{150, 100}}, {100, 60}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(NewWindowPlace(area, first, size, test.taken), QRect(test.place, size)) << test.what;
    }
}

// A run of the cascade ends where a window of half the size would leave the area; the next starts
// a step right of it. The window is made smaller where the room left is. With every place taken,
// the next window goes where the fewest are.
TEST(EditorCascade, RunsWrapInsideTheAreaAndFillItBeforeAPlaceIsTakenTwice) {
    const QRect area(0, 0, 200, 150);
    const QSize size(100, 100);
    const std::vector<QRect> expected = {
        {0, 0, 100, 100},
        {28, 28, 100, 100},
        {56, 56, 100, 94},
        {84, 84, 100, 66},
        {28, 0, 100, 100},
        {56, 28, 100, 100},
        {84, 56, 100, 94},
        {112, 84, 88, 66},
        {56, 0, 100, 100},
        {84, 28, 100, 100},
        {112, 56, 88, 94},
        {140, 84, 60, 66},
        {84, 0, 100, 100},
        {112, 28, 88, 100},
        {140, 56, 60, 94},
        {112, 0, 88, 100},
        {140, 28, 60, 100},
        {140, 0, 60, 100},
        // Every place is taken: once more from the first.
        {0, 0, 100, 100},
        {28, 28, 100, 100},
    };
    std::vector<QPoint> taken;
    for (size_t i = 0; i < expected.size(); ++i) {
        const QRect place = NewWindowPlace(area, {0, 0}, size, taken);
        EXPECT_EQ(place, expected[i]) << "window " << i + 1;
        taken.push_back(place.topLeft());
    }
}

TEST(EditorCascade, TheWindowStaysInsideAnAreaSmallerThanItOrThanItsFirstPlaceLeaves) {
    const struct {
        const char* what;
        QRect area;
        QPoint first;
        QSize wanted;
        QRect place;
    } cases[] = {
        {"an area smaller than the window", {10, 20, 300, 200}, {10, 20}, {760, 489}, {10, 20, 300, 200}},
        {"the first place too low and too far right",
         {0, 0, 800, 600},
         {700, 550},
         {400, 300},
         {600, 450, 200, 150}},
        {"the first place left of and above the area",
         {50, 40, 800, 600},
         {0, 0},
         {400, 300},
         {50, 40, 400, 300}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(NewWindowPlace(test.area, test.first, test.wanted, {}), test.place) << test.what;
    }
}

// A frame not yet shown has no area to keep its windows in: they keep their size and cascade on.
TEST(EditorCascade, AnEmptyAreaBoundsNothing) {
    std::vector<QPoint> taken;
    for (int i = 0; i < 30; ++i) {
        taken.push_back(QPoint(100, 60) + QPoint(i, i) * kCascadeStep);
    }
    EXPECT_EQ(NewWindowPlace(QRect(), {100, 60}, {760, 489}, taken), QRect(940, 900, 760, 489));
}

// Forty files opened one after another in the areas of both builds: the first build's MDI area
// at the frame's first size and at 1000 x 700, the second build's screens with the window
// manager's frame around each window. Each window opens wholly inside the area, its title bar and
// buttons with it, no smaller than half its size, and no two at one place.
TEST(EditorCascade, FortyNewWindowsOpenInsideTheAreaAndApart) {
    const struct {
        const char* what;
        QRect area;
        QPoint first;
        QSize wanted;
    } cases[] = {
        {"first build, frame 800 x 560", {0, 0, 800, 493}, {0, 0}, {760, 489}},
        {"first build, frame 1000 x 700", {0, 0, 1000, 633}, {0, 0}, {960, 629}},
        {"second build, screen 800 x 800", {0, 0, 800, 800}, {29, 91}, {762, 512}},
        {"second build, screen 1280 x 1024", {0, 0, 1280, 1024}, {269, 323}, {762, 512}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<QPoint> taken;
        for (int i = 1; i <= 40; ++i) {
            const QRect place = NewWindowPlace(test.area, test.first, test.wanted, taken);
            EXPECT_TRUE(test.area.contains(place)) << "window " << i;
            EXPECT_GE(place.width(), test.wanted.width() / 2) << "window " << i;
            EXPECT_GE(place.height(), test.wanted.height() / 2) << "window " << i;
            for (const QPoint other : taken) {
                EXPECT_FALSE(std::abs(other.x() - place.x()) < kCascadeStep &&
                             std::abs(other.y() - place.y()) < kCascadeStep)
                    << "window " << i << " at the place of another";
            }
            taken.push_back(place.topLeft());
        }
        EXPECT_EQ(taken.front(), test.first) << "the first opens at the cascade's first place";
    }
}

} // namespace
