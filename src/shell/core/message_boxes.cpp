/*
 * Passes messages and questions to an installable handler, and writes to stderr where the handler
 * lacks the function needed.
 */
#include "shell/core/message_boxes.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex gHandlerMutex;
MessageBoxHandler gHandler;

MessageBoxHandler CurrentHandler() {
    // The copy is made under the lock but called after its release, so a handler may itself show a
    // message or be replaced while it runs.
    std::lock_guard lock(gHandlerMutex);
    return gHandler;
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(gHandlerMutex);
    // Hands back the previous handler, which lets the caller restore it later.
    return std::exchange(gHandler, std::move(handler));
}

void ShowInfo(const std::string& text) {
    if (auto h = CurrentHandler(); h.showInfo)
        return h.showInfo(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

bool AskYesNo(const std::string& text) {
    if (auto h = CurrentHandler(); h.askYesNo)
        return h.askYesNo(text);
    std::fprintf(stderr, "%s [answered No]\n", text.c_str());
    // With nobody to ask, the question counts as refused.
    return false;
}

void ShowError(const std::string& text) {
    if (auto h = CurrentHandler(); h.showError)
        return h.showError(text);
    std::fprintf(stderr, "Error: %s\n", text.c_str());
}

void ShowMessage(const std::string& text) {
    if (auto h = CurrentHandler(); h.showMessage)
        return h.showMessage(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

void InitLNGmsgboxes() {}
