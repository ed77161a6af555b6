/*
 * Turns the files or folders kept in a TAudioFilesHistory into menu actions, leaving out entries
 * that no longer exist on disk. The free functions load a list file and pass it to FillMenu, while
 * FillReopenMenu shows the entries already held. Both build their actions in NewItem.
 */
#include "controls/ui/history_menus.h"

#include <QAction>
#include <QMenu>
#include <filesystem>

#include "controls/ui/command_item.h"

namespace {

// A path that cannot be queried counts as gone instead of throwing. Links are followed, so a link
// to a folder is a folder here.
bool EntryExists(const std::string& entry, bool folders) {
    std::error_code ec;
    const auto status = std::filesystem::status(entry, ec);
    if (ec)
        return false;
    return folders ? std::filesystem::is_directory(status)
                   : std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

QAction* NewItem(QObject* owner, const std::string& caption, const QString& hint, int tag,
                 const TAudioFilesHistory::TClick& OnClick) {
    auto* item = new QAction(MenuCaption(caption), owner);
    item->setToolTip(hint);
    item->setStatusTip(hint);
    item->setData(tag);
    if (OnClick)
        ConnectCommand(item, item, [item, OnClick] { OnClick(item); });
    return item;
}

void FillFromFile(const std::string& ListFile, bool folders, QObject* OwnerItem, QMenu* ParentItem,
                  const TAudioFilesHistory::TClick& OnClick) {
    // The list may die with this call: the actions keep their own strings and a copy of OnClick.
    TAudioFilesHistory list;
    list.Folders = folders;
    list.LoadFromFile(ListFile);
    list.FillMenu(OwnerItem, ParentItem, OnClick);
}

} // namespace

QString MenuCaption(const std::string& text) {
    return QString::fromStdString(text).replace('&', QStringLiteral("&&"));
}

void TAudioFilesHistory::FillReopenMenu(QMenu* ReopenItem, const TClick& OnClick) const {
    ReopenItem->menuAction()->setVisible(true);
    // The old items are children of this menu, so clear() deletes them too.
    ReopenItem->clear();
    // The tag is the index in Entries, not the menu position: with entry 1 of three missing, the
    // items carry 0 and 2.
    for (size_t i = 0; i < Entries.size(); ++i) {
        const auto& entry = Entries[i];
        if (!EntryExists(entry, false))
            continue;
        const auto name = std::filesystem::path(entry).filename().string();
        ReopenItem->addAction(
            NewItem(ReopenItem, entry, "Re-open " + QString::fromStdString(name), int(i), OnClick));
    }
    ReopenItem->menuAction()->setVisible(!ReopenItem->actions().isEmpty());
}

// Appends without clearing; the new actions belong to OwnerItem, not to the menu.
void TAudioFilesHistory::FillMenu(QObject* OwnerItem, QMenu* ParentItem, const TClick& OnClick) const {
    for (const auto& entry : Entries) {
        if (!EntryExists(entry, Folders))
            continue;
        const auto caption = Folders ? entry : std::filesystem::path(entry).filename().string();
        ParentItem->addAction(NewItem(OwnerItem, caption, QString::fromStdString(entry), 0, OnClick));
    }
}

void FillHistoryMenu(const std::string& ListFile, QObject* OwnerItem, QMenu* ParentItem,
                     const TAudioFilesHistory::TClick& OnClick) {
    FillFromFile(ListFile, false, OwnerItem, ParentItem, OnClick);
}

void FillFolderHistoryMenu(const std::string& ListFile, QObject* OwnerItem, QMenu* ParentItem,
                           const TAudioFilesHistory::TClick& OnClick) {
    FillFromFile(ListFile, true, OwnerItem, ParentItem, OnClick);
}
