#pragma once

#include "base/audio_files_history.h"

#include <QString>

// An entry as a menu caption: "&" doubled so it shows instead of marking a shortcut.
QString MenuCaption(const std::string& text);

// Load ListFile into a temporary list and add its existing entries to ParentItem.
void FillHistoryMenu(const std::string& ListFile, QObject* OwnerItem, QMenu* ParentItem,
                     const TAudioFilesHistory::TClick& OnClick);
void FillFolderHistoryMenu(const std::string& ListFile, QObject* OwnerItem, QMenu* ParentItem,
                           const TAudioFilesHistory::TClick& OnClick);
