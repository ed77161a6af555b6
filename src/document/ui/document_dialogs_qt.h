#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "document/document_dialogs.h"

class QWidget;

// "Wave Files(*.wav)|*.wav" in the form of a Qt file dialog filter.
QString QtFileFilter(const std::string& filter);

// Installs the file dialog and the Yes/No/Cancel question of the documents; new documents made by
// a command go to showNewDocument (the main frame's editor windows). The parameter dialogs come
// from the shell (InstallParameterDialogs).
void InstallDocumentDialogs(QWidget* parent,
                            std::function<void(std::unique_ptr<TWaveFileObject>)> showNewDocument);
