#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "shims/editor_cascade.h"
#include "support/title_bar_sight.h"

// As "x,y w x h" in failure messages.
void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << " x " << rect.height();
}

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

// The runs of the cascade in an area with room for two side by side: the second starts at the top,
// right of the title bars of the first, with narrower windows; once no further run fits, the places
// start once more a step right of the first ones, no window larger than one before it.
TEST(EditorCascade, RunsFollowOneAnotherRightOfTheTitleBarsBeforeThem) {
    const QRect area(0, 0, 500, 300);
    const QSize size(300, 250);
    const std::vector<QRect> expected = {
        {0, 0, 300, 216},   {28, 28, 300, 216},  {56, 56, 300, 216},  {84, 84, 300, 216},
        {196, 0, 220, 216}, {224, 28, 220, 216}, {252, 56, 220, 216}, {280, 84, 220, 216},
        {28, 0, 220, 216},  {56, 28, 220, 216},  {84, 56, 220, 216},  {112, 84, 220, 216},
        {224, 0, 192, 216}, {252, 28, 192, 216}, {280, 56, 192, 216}, {308, 84, 192, 216},
    };
    std::vector<QPoint> taken;
    for (size_t i = 0; i < expected.size(); ++i) {
        const QRect place = NewWindowPlace(area, {0, 0}, size, taken);
        EXPECT_EQ(place, expected[i]) << "window " << i + 1;
        taken.push_back(place.topLeft());
    }
}

// With every place taken, the next window goes to the first place, which the fewest are near.
TEST(EditorCascade, OnceEveryPlaceIsTakenTheCascadeStartsAgain) {
    const QRect area(0, 0, 200, 150);
    std::vector<QPoint> taken;
    for (int i = 1; i <= 100; ++i) {
        const QRect place = NewWindowPlace(area, {0, 0}, {100, 100}, taken);
        ASSERT_TRUE(area.contains(place)) << "window " << i;
        const bool apart = std::none_of(taken.begin(), taken.end(), [place](QPoint other) {
            return std::abs(other.x() - place.x()) < kCascadeStep &&
                   std::abs(other.y() - place.y()) < kCascadeStep;
        });
        if (!apart) {
            EXPECT_EQ(place.topLeft(), QPoint(0, 0)) << "window " << i;
            EXPECT_GT(i, 4) << "the area holds more than one run";
            return;
        }
        taken.push_back(place.topLeft());
    }
    FAIL() << "a hundred places in an area of 200 x 150";
}

TEST(EditorCascade, TheWindowStaysInsideAnAreaSmallerThanItOrThanItsFirstPlaceLeaves) {
    const struct {
        const char* what;
        QRect area;
        QPoint first;
        QSize wanted;
        QRect place;
    } cases[] = {
        {"an area smaller than the window", {10, 20, 300, 200}, {10, 20}, {760, 489}, {10, 20, 244, 144}},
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

// Apart: no other window's top left lies less than a step from the window's both across and down.
bool Apart(const QRect& window, const std::vector<QRect>& others) {
    return std::none_of(others.begin(), others.end(), [&window](const QRect& other) {
        return other != window && std::abs(other.x() - window.x()) < kCascadeStep &&
               std::abs(other.y() - window.y()) < kCascadeStep;
    });
}

// The windows in the order they opened, each above the ones before, with a title bar a step high
// (the highest the cascade allows for): those from First on whose title bar a user cannot see.
std::vector<int> TitleBarsOutOfSight(const std::vector<QRect>& windows, size_t first = 0) {
    std::vector<sw::test::StackedWindow> stacked;
    QRect all;
    for (const QRect& window : windows) {
        stacked.push_back({window, QRect(window.topLeft(), QSize(window.width(), kCascadeStep))});
        all |= window;
    }
    return sw::test::TitleBarsOutOfSight(stacked, all, first);
}

// Forty files opened one after another in the areas of both builds: the first build's MDI area
// at the frame's first size and at 1000 x 700, the second build's screens with the window
// manager's frame around each window. Each window opens wholly inside the area, its title bar and
// buttons with it, no smaller than half its size, and no two at one place. While the area has room
// (twelve windows on the screens a user has), each leaves the title bars of those before it in
// sight, and no window is larger than one before it.
TEST(EditorCascade, FortyNewWindowsOpenInsideTheAreaAndApart) {
    const struct {
        const char* what;
        QRect area;
        QPoint first;
        QSize wanted;
        int inSight;
    } cases[] = {
        {"first build, frame 800 x 560", {0, 0, 800, 493}, {0, 0}, {760, 489}, 12},
        {"first build, frame 1000 x 700", {0, 0, 1000, 633}, {0, 0}, {960, 629}, 12},
        // Room for one run only: the windows there are hardly narrower than the screen.
        {"second build, screen 800 x 800", {0, 0, 800, 800}, {29, 91}, {762, 512}, 9},
        {"second build, screen 1024 x 768", {0, 0, 1024, 768}, {141, 195}, {762, 512}, 12},
        {"second build, screen 1280 x 1024", {0, 0, 1280, 1024}, {269, 323}, {762, 512}, 12},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<QRect> windows;
        std::vector<QPoint> taken;
        for (int i = 1; i <= 40; ++i) {
            const QRect place = NewWindowPlace(test.area, test.first, test.wanted, taken);
            EXPECT_TRUE(test.area.contains(place)) << "window " << i;
            EXPECT_GE(place.width(), test.wanted.width() / 2) << "window " << i;
            EXPECT_GE(place.height(), test.wanted.height() / 2) << "window " << i;
            EXPECT_TRUE(Apart(place, windows)) << "window " << i << " at the place of another";
            if (!windows.empty()) {
                EXPECT_TRUE(place.width() <= windows.back().width() &&
                            place.height() <= windows.back().height())
                    << "window " << i << " larger than the one before it";
            }
            windows.push_back(place);
            taken.push_back(place.topLeft());
            if (i <= test.inSight) {
                EXPECT_EQ(TitleBarsOutOfSight(windows), std::vector<int>{}) << "as window " << i << " opened";
            }
        }
        EXPECT_EQ(taken.front(), test.first) << "the first opens at the cascade's first place";
    }
}

// Window > Cascade in the first build's frame: at its first size the twelve windows leave every
// title bar in sight; with the frame then made 600 x 400 every window goes wholly inside the smaller
// area, apart, and five files opened after that open apart inside it too, each leaving in sight the
// title bars of the new ones before it.
TEST(EditorCascade, CascadeFitsEveryWindowIntoTheAreaAlsoAfterTheFrameShrank) {
    EXPECT_EQ(TitleBarsOutOfSight(CascadePlaces({0, 0, 800, 493}, {0, 0}, {760, 489}, 12)),
              std::vector<int>{})
        << "at the first size";
    const QRect area(0, 0, 600, 329);
    const QSize wanted(560, 325);
    std::vector<QRect> windows = CascadePlaces(area, {0, 0}, wanted, 12);
    ASSERT_EQ(windows.size(), 12u);
    std::vector<QPoint> taken;
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_TRUE(area.contains(windows[i])) << "window " << i + 1;
        EXPECT_TRUE(Apart(windows[i], windows)) << "window " << i + 1;
        EXPECT_TRUE(windows[i].width() >= wanted.width() / 2 && windows[i].height() >= wanted.height() / 2)
            << "window " << i + 1;
        taken.push_back(windows[i].topLeft());
    }
    for (int i = 13; i <= 17; ++i) {
        const QRect place = NewWindowPlace(area, {0, 0}, wanted, taken);
        EXPECT_TRUE(area.contains(place)) << "window " << i;
        EXPECT_TRUE(Apart(place, windows)) << "window " << i << " at the place of another";
        windows.push_back(place);
        taken.push_back(place.topLeft());
    }
    EXPECT_EQ(TitleBarsOutOfSight(windows, 12), std::vector<int>{}) << "of the five opened after Cascade";
}

} // namespace
