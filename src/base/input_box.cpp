/*
 * Puts a question to the installed input box and passes back its answer. InputQuery looks the
 * handler up for each question, so SetInputBoxHandler affects the next one.
 */
#include "base/input_box.h"

#include <utility>

#include "platform/service_slot.h"

template <> TSeamDescription<InputBoxHandler> DescribeSeam() {
    return {"input box",
            {
                SeamMember<&InputBoxHandler::ask>("ask"),
            }};
}

namespace {
using InputBoxSlot = ServiceSlot<InputBoxHandler>;
} // namespace

InputBoxHandler SetInputBoxHandler(InputBoxHandler handler) {
    return InputBoxSlot::Instance().Install(std::move(handler));
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
    // The box edits a copy, so what was typed before a cancel does not reach text.
    std::string answer = text;
    if (auto h = InputBoxSlot::Instance().Current(); !h.ask || !h.ask(caption, prompt, answer)) {
        return false;
    }
    text = std::move(answer);
    return true;
}
