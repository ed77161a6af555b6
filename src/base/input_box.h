#pragma once

#include <functional>
#include <string>

// The one-line input box of the commands that ask for a value (caption, prompt, preset text).
// Processing code calls InputQuery; the window layer installs the box a user sees and tests
// install scripted answers. Without a handler every question is cancelled.
struct InputBoxHandler {
    std::function<bool(const std::string& caption, const std::string& prompt, std::string& text)> ask;
};

// Replaces the handler; returns the one that was installed before.
InputBoxHandler SetInputBoxHandler(InputBoxHandler handler);

// True when the user accepted; text then holds the entered text, else it is unchanged.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text);
