/*
 * Binds an action's trigger to a stored command until the action or context is destroyed.
 */
#include "controls/ui/command_item.h"

#include "base/file_messages.h"

void ConnectCommand(QAction* item, const QObject* context, std::function<void()> command) {
    QObject::connect(item, &QAction::triggered, context,
                     [command = std::move(command)] { RunCommand(command); });
}
