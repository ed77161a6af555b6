#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QObject;

// A most-recently-used list of files or folders, kept in a text file with one path per line,
// newest first, at most 23 entries and no entry twice. Paths compare exactly (file names are
// case-sensitive). The menu operations belong to the window layer (sw_controls_ui).
class TAudioFilesHistory {
public:
    static constexpr int kMaxCount = 23;
    // Receives the menu item that was clicked.
    using TClick = std::function<void(QAction* item)>;

    // Entries are folders, not files: changes which entries exist and how menu items look.
    bool Folders = false;
    std::vector<std::string> Entries;

    // Puts Entry in front, then LimitCount, then RemoveDuplicates.
    void Add(const std::string& Entry);
    void LimitCount();
    // Keeps the first of equal entries.
    void RemoveDuplicates();
    // Clears the entries and reads the file's lines when it exists; throws std::runtime_error
    // when the file exists but cannot be read.
    void LoadFromFile(const std::string& FileName);
    // Replaces the file in one step; a file that cannot be written stays as it was, silently.
    void SaveToFile(const std::string& FileName) const;

    // Rebuilds the items of the Reopen menu: one per entry whose file exists, caption the full
    // path, hint "Re-open " and the file name, data the entry's index in the whole list. The
    // menu is visible only when it has items.
    void FillReopenMenu(QMenu* ReopenItem, const TClick& OnClick) const;
    // Adds to ParentItem one item per existing entry (owned by OwnerItem): caption the file name
    // (Folders: the whole folder), hint the full entry.
    void FillMenu(QObject* OwnerItem, QMenu* ParentItem, const TClick& OnClick) const;
};

// The main frame's list of recently opened and saved audio files, in gSystemDir.
inline constexpr char kAudioFilesHistoryFileName[] = "SONWICKHISTORY.TXT";
extern std::unique_ptr<TAudioFilesHistory> gAudioFilesHistory;

// Load ListFile, add the entry, save ListFile.
void AddToHistoryFile(const std::string& Entry, const std::string& ListFile);
void AddToFolderHistoryFile(const std::string& Folder, const std::string& ListFile);
