#pragma once

#include <functional>

// The application's help command: a dialog's "&Help" button or a menu item asks for the help
// page of its context number. The help hook answers it; without one nothing happens.
struct HelpCommandHandler {
    std::function<void(int context)> show;
};

// Replaces the handler; returns the one that was installed before.
HelpCommandHandler SetHelpCommandHandler(HelpCommandHandler handler);

void RunHelpCommand(int context);
