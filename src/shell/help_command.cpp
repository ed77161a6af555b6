/*
 * Holds one process-wide help handler; setting it returns the previous one, and running without
 * one does nothing.
 */
#include "shell/help_command.h"

#include <utility>

namespace {
HelpCommandHandler& Handler() {
    static HelpCommandHandler handler;
    return handler;
}
} // namespace

HelpCommandHandler SetHelpCommandHandler(HelpCommandHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

void RunHelpCommand(int context) {
    if (Handler()) {
        Handler()(context);
    }
}
