#include <QWidget>
#include <gtest/gtest.h>

#include "shims/ui/editor_window_list.h"

namespace {

TEST(EditorWindowList, TakesNothingBeforeTheFrameHasMadeIt) {
    TEditorWindowList list;
    QWidget window;
    list.Register(window);
    list.Unregister(&window);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Windows().empty());
    EXPECT_EQ(list.Active(), nullptr);
    list.Create();
    list.Register(window);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Active(), &window);
}

// As on any desktop, the window used last before the active one takes over when it goes: not the
// one made last, nor none.
TEST(EditorWindowList, WhenTheActiveWindowGoesTheOneUsedLastOfThoseLeftIsActive) {
    TEditorWindowList list;
    list.Create();
    QWidget a, b, c, d, stranger;
    for (QWidget* window : {&a, &b, &c, &d}) {
        list.Register(*window);
    }
    list.SetActive(&a);
    list.SetActive(&c);
    list.Unregister(&stranger);
    EXPECT_EQ(list.Windows(), (std::vector<QWidget*>{&a, &b, &c, &d}))
        << "a window not in the list changes nothing";
    list.Unregister(&d);
    EXPECT_EQ(list.Active(), &c) << "another window went";
    list.Unregister(&c);
    EXPECT_EQ(list.Active(), &a);
    list.Unregister(&a);
    EXPECT_EQ(list.Active(), &b);
    list.Unregister(&b);
    list.Unregister(&b);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Active(), nullptr);
}

// The frame closing sets none active: none is made active as its windows go.
TEST(EditorWindowList, WithNoneActiveNoneBecomesActiveAsWindowsGo) {
    TEditorWindowList list;
    list.Create();
    QWidget a, b;
    list.Register(a);
    list.Register(b);
    list.SetActive(nullptr);
    list.Unregister(&b);
    EXPECT_EQ(list.Active(), nullptr);
    EXPECT_EQ(list.Windows(), std::vector<QWidget*>{&a});
}

TEST(EditorWindowList, CascadesFromTheOriginInStepsOf28Pixels) {
    TEditorWindowList list;
    list.Create();
    QWidget a, b, c;
    for (QWidget* window : {&a, &b, &c}) {
        list.Register(*window);
    }
    list.Cascade(QPoint(100, 60));
    EXPECT_EQ(a.pos(), QPoint(128, 60));
    EXPECT_EQ(b.pos(), QPoint(156, 88));
    EXPECT_EQ(c.pos(), QPoint(184, 116));
}

// The first diagonal step from the first place that lies a whole step away from every open window.
TEST(EditorWindowList, ANewWindowsPlaceIsTheFirstOfTheCascadeNoOpenWindowIsNear) {
    const QPoint first(100, 60);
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
        EXPECT_EQ(TEditorWindowList::FreePlace(first, test.taken), test.place) << test.what;
    }
}

} // namespace
