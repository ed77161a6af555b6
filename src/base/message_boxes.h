#pragma once

#include <functional>
#include <string>
#include <vector>

// The program's message boxes. Processing and file code calls these; the window layer installs
// the boxes that a user sees, and tests install scripted answers. Without an installed handler
// messages go to standard error and questions are answered "No".
struct MessageBoxHandler {
    std::function<void(const std::string& text)> showInfo;
    std::function<bool(const std::string& text)> askYesNo;
    std::function<void(const std::string& text)> showError;
    std::function<void(const std::string& text)> showMessage = {};
};

// Replaces the handler; returns the one that was installed before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

void ShowInfo(const std::string& text);
bool AskYesNo(const std::string& text);
void ShowError(const std::string& text);
// The message boxes' start-up step; the boxes need nothing prepared.
void InitLNGmsgboxes();
// A plain box without an icon, captioned with the program's title, with one OK button.
void ShowMessage(const std::string& text);

// While it lives, the errors shown on its thread are held and shown as one message, in the order
// they came, when it ends: a step that fails at several levels (the file, the edit, the command)
// tells the user once. Scopes nest; an inner one hands its message to the outer one.
class TErrorsAsOne {
public:
    TErrorsAsOne();
    ~TErrorsAsOne();
    TErrorsAsOne(const TErrorsAsOne&) = delete;
    TErrorsAsOne& operator=(const TErrorsAsOne&) = delete;

    void Hold(const std::string& text) { held_.push_back(text); }
    // Forgets what it holds: for a try whose failure is followed by another.
    void Discard() { held_.clear(); }

private:
    TErrorsAsOne* outer_;
    std::vector<std::string> held_;
};
