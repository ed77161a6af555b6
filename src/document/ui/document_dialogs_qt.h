#pragma once

#include <functional>
#include <memory>

#include "audiofile/ui/qt_file_filter.h"
#include "document/document_dialogs.h"

class QWidget;

// Installs the file dialog, the Yes/No/Cancel question and the export dialogs of the documents; new documents
// made by a command go to showNewDocument (the main frame's editor windows). The parameter dialogs come from
// the shell (InstallParameterDialogs).
void InstallDocumentDialogs(QWidget* parent,
                            std::function<void(std::unique_ptr<TWaveFileObject>)> showNewDocument);
