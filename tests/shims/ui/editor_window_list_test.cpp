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

} // namespace
