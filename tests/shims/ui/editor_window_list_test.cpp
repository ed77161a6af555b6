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

TEST(EditorWindowList, UnregisteringLeavesNoActiveWindowOnlyWhenTheActiveOneGoes) {
    TEditorWindowList list;
    list.Create();
    QWidget a, b, stranger;
    list.Register(a);
    list.Register(b);
    list.Unregister(&stranger);
    EXPECT_EQ(list.Windows(), (std::vector<QWidget*>{&a, &b})) << "a window not in the list changes nothing";
    EXPECT_EQ(list.Active(), &b);
    list.Unregister(&a);
    EXPECT_EQ(list.Windows(), std::vector<QWidget*>{&b});
    EXPECT_EQ(list.Active(), &b) << "another window went";
    list.Unregister(&b);
    list.Unregister(&b);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Active(), nullptr);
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
