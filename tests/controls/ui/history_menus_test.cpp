/*
 * Checks the menus filled from lists of recent files and folders: which entries appear, their text
 * and hint, and what a click passes on. Real files in a scratch directory are used, because
 * entries are chosen by what exists on disk. One test sets the entries directly, the other goes
 * through a history file.
 */
#include "controls/ui/history_menus.h"

#include "support/test_env.h"

#include <QAction>
#include <QMenu>
#include <fstream>
#include <gtest/gtest.h>

namespace {

std::string MakeFile(const std::string& name) {
    auto path = (sw::test::ScratchDir() / name).string();
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // path is returned.
    std::ofstream(path) << "x";
    return path;
}

TEST(ReopenMenu, ListsExistingFilesWithTheirListIndexAndVisibleAmpersands) {
    auto a = MakeFile("a & b.wav");
    // Only a path; the file is never created.
    auto gone = (sw::test::ScratchDir() / "gone.wav").string();
    auto c = MakeFile("c.wav");
    TAudioFilesHistory list;
    // Just the first and third entries are existing files; the last is a folder and must be left
    // out.
    list.Entries = {a, gone, c, sw::test::ScratchDir().string()};

    QMenu reopen;
    reopen.addAction("stale item");
    std::vector<int> clicked;
    list.FillReopenMenu(&reopen, [&](QAction* item) { clicked.push_back(item->data().toInt()); });

    auto items = reopen.actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(reopen.menuAction()->isVisible());
    // Qt takes a single ampersand as a shortcut mark, so it is doubled to be shown.
    EXPECT_EQ(items[0]->text(), QString::fromStdString(a).replace("&", "&&"));
    EXPECT_EQ(items[0]->statusTip(), "Re-open a & b.wav");
    EXPECT_EQ(items[0]->data().toInt(), 0);
    // The data is the index in Entries, not the place in the menu: the second item carries 2
    // because the missing file was skipped.
    EXPECT_EQ(items[1]->data().toInt(), 2);
    items[1]->trigger();
    EXPECT_EQ(clicked, std::vector<int>{2});

    TAudioFilesHistory empty;
    empty.Entries = {gone};
    empty.FillReopenMenu(&reopen, {});
    EXPECT_TRUE(reopen.actions().isEmpty());
    // With nothing left to list, the submenu's own entry is hidden too.
    EXPECT_FALSE(reopen.menuAction()->isVisible());
}

TEST(HistoryMenu, FilesShowTheirNameAndFoldersTheirPath) {
    auto file = MakeFile("song.wav");
    auto folder = sw::test::ScratchDir().string();
    auto list = (sw::test::ScratchDir() / "list.txt").string();
    // A folder and a file share one list, and each fill function picks its own kind.
    AddToHistoryFile(folder, list);
    AddToHistoryFile(file, list);

    QMenu owner, parent;
    std::string hint;
    FillHistoryMenu(list, &owner, &parent, [&](QAction* item) { hint = item->statusTip().toStdString(); });
    ASSERT_EQ(parent.actions().size(), 1);
    EXPECT_EQ(parent.actions()[0]->text(), "song.wav");
    // The action is shown in parent but belongs to owner, which decides its lifetime.
    EXPECT_EQ(parent.actions()[0]->parent(), &owner);
    parent.actions()[0]->trigger();
    EXPECT_EQ(hint, file);

    QMenu folders;
    FillFolderHistoryMenu(list, &owner, &folders, {});
    ASSERT_EQ(folders.actions().size(), 1);
    EXPECT_EQ(folders.actions()[0]->text(), QString::fromStdString(folder));
}

} // namespace
