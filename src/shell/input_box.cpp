/*
 * Passes a text question to one replaceable handler; without a handler the query returns false.
 */
#include "shell/input_box.h"

#include <utility>

namespace {
InputBoxHandler& Handler() {
    static InputBoxHandler handler;
    return handler;
}
} // namespace

InputBoxHandler SetInputBoxHandler(InputBoxHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
    // The handler edits a copy, so a refusal leaves text unchanged.
    std::string answer = text;
    if (!Handler() || !Handler()(caption, prompt, answer)) {
        return false;
    }
    text = std::move(answer);
    return true;
}
