#pragma once

#include <QAction>
#include <functional>

// Connects a menu item (or its shortcut) to its command, which runs through RunCommand: an error
// the command raises is told at once and never unwinds into the menu that delivered the click.
void ConnectCommand(QAction* item, const QObject* context, std::function<void()> command);
