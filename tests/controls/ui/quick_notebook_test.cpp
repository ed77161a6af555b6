/*
 * Tests how the notebook keeps its page list, tab buttons and visible page in step while pages are
 * selected, inserted, moved and deleted. Edits go through the page list that the notebook hands
 * out, and the effects are read back from the notebook: the index, the active caption, the shown
 * pages and the tab drawn flat. After an edit the selection follows the page, not its number,
 * unless that page itself is deleted or a new one is inserted.
 */
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/ui/quick_notebook.h"
#include "controls/ui/quick_panel.h"
#include "widget_pictures.h"

namespace {

// A tab's Tag holds the index of its page, so this looks up by current page order. Returns null
// when no direct child of the tab bar has that tag.
TQuickPageButton* Tab(TQuickNotebook& book, int index) {
    for (auto* tab : book.TabBar()->findChildren<TQuickPageButton*>(Qt::FindDirectChildrenOnly))
        if (tab->Tag() == index)
            return tab;
    return nullptr;
}

// The pages that are shown, by caption.
QStringList Shown(TQuickNotebook& book) {
    // isVisible also depends on the parents, so the notebook must be shown first; otherwise the
    // list comes back empty.
    QStringList shown;
    for (int i = 0; i < book.Pages().Count(); ++i)
        if (book.Pages().GetObject(i)->isVisible())
            shown << book.Pages().Get(i);
    return shown;
}

struct Notebook {
    TQuickNotebook book;
    int changes = 0;

    explicit Notebook(const QStringList& pages) {
        book.resize(300, 160);
        book.SetPages(pages);
        // Connected after SetPages, so selections made while the pages are loaded are not counted.
        // The handler keeps this, so the object must stay where it was built.
        book.OnPageChanged = [this](QWidget*) { ++changes; };
        book.show();
        QApplication::processEvents();
    }
};

} // namespace

TEST(QuickNotebookTest, ANewNotebookShowsItsDefaultPage) {
    TQuickNotebook book;
    book.show();
    ASSERT_EQ(book.Pages().Count(), 1);
    EXPECT_EQ(book.ActivePage(), "Default");
    EXPECT_EQ(book.PageIndex(), 0);
    EXPECT_EQ(Shown(book), QStringList{"Default"});
    ASSERT_NE(Tab(book, 0), nullptr);
    EXPECT_TRUE(Tab(book, 0)->Flat());
}

TEST(QuickNotebookTest, OutOfRangeIndexesChangeNothing) {
    Notebook n({"A", "B"});
    const int index = n.book.PageIndex();
    // Two pages allow 0 and 1, so 2 and -1 are the nearest indexes on either side that must be
    // refused.
    n.book.SetPageIndex(2);
    n.book.SetPageIndex(-1);
    EXPECT_EQ(n.book.PageIndex(), index);
    EXPECT_EQ(n.changes, 0);
}

TEST(QuickNotebookTest, TabClicksSelectAndMarkTheirPage) {
    Notebook n({"A", "B", "C"});
    // With this on, a selection made from code does not raise OnPageChanged, while a tab click
    // still does.
    n.book.SetOnlyClickOnChange(true);
    n.book.SetPageIndex(0);
    EXPECT_EQ(n.changes, 0); // selected from code
    QTest::mouseClick(Tab(n.book, 2), Qt::LeftButton);
    EXPECT_EQ(n.book.PageIndex(), 2);
    EXPECT_EQ(n.changes, 1); // the release and the click select once
    EXPECT_EQ(Shown(n.book), QStringList{"C"});
    EXPECT_TRUE(Tab(n.book, 2)->Flat());
    EXPECT_FALSE(Tab(n.book, 0)->Flat());
    SavePicture(n.book, "quick_notebook");
}

TEST(QuickNotebookTest, InsertSelectsTheNewPageBetweenTheOthers) {
    Notebook n({"A", "B"});
    n.book.Pages().Insert(1, "New");
    EXPECT_EQ(n.book.Pages().Strings(), (QStringList{"A", "New", "B"}));
    EXPECT_EQ(n.book.PageIndex(), 1);
    EXPECT_EQ(Shown(n.book), QStringList{"New"});
    // The lookup goes by Tag, so this also shows that the tabs were numbered again to match the
    // new order.
    EXPECT_EQ(Tab(n.book, 1)->Caption(), "New");
}

TEST(QuickNotebookTest, MoveSwapsAndTheCurrentPageStaysCurrent) {
    Notebook n({"A", "B", "C"});
    n.book.SetPageIndex(0);
    n.book.Pages().Move(0, 2);
    // The two pages trade places. Taking A out and putting it back at the end would have given B,
    // C, A instead.
    EXPECT_EQ(n.book.Pages().Strings(), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(n.book.ActivePage(), "A");
    EXPECT_EQ(n.book.PageIndex(), 2);
    EXPECT_TRUE(Tab(n.book, 2)->Flat());
    EXPECT_FALSE(Tab(n.book, 0)->Flat());
}

TEST(QuickNotebookTest, DeletingTheCurrentPageShowsAnother) {
    Notebook n({"A", "B"});
    n.book.SetPageIndex(0);
    n.book.Pages().Delete(0);
    // The index stays 0 but now means B, the page that moved up into the gap.
    EXPECT_EQ(n.book.PageIndex(), 0);
    EXPECT_EQ(n.book.ActivePage(), "B");
    EXPECT_EQ(Shown(n.book), QStringList{"B"});
    EXPECT_TRUE(Tab(n.book, 0)->Flat());
}

TEST(QuickNotebookTest, DeletingAnEarlierPageKeepsTheCurrentOne) {
    Notebook n({"A", "B", "C"});
    n.book.SetPageIndex(2);
    n.book.Pages().Delete(0);
    EXPECT_EQ(n.book.ActivePage(), "C");
    // C was at 2. With A gone from in front of it the index drops to 1, while the page shown stays
    // the same.
    EXPECT_EQ(n.book.PageIndex(), 1);
    EXPECT_EQ(Shown(n.book), QStringList{"C"});
}

TEST(QuickNotebookTest, PagesFillTheAreaBelowTheTabs) {
    Notebook n({"Shell", "More"});
    // Switched off first so that the notebook keeps its 160 pixel height and the page gets what
    // the tabs leave.
    n.book.SetAutoSizeToTabs(false);
    TQuickPage* page = n.book.Pages().GetObject(n.book.PageIndex());
    const int tabs = n.book.TabBar()->height();
    EXPECT_EQ(page->geometry(), QRect(0, tabs, 300, 160 - tabs));
    EXPECT_EQ(n.book.TabBar()->width(), 300);
    n.book.SetAutoSizeToTabs(true);
    // Now the height follows the tabs, with one extra pixel, and leaves the pages practically no
    // room.
    EXPECT_EQ(n.book.height(), tabs + 1);
}
