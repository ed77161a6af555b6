/*
 * Routes each message to the matching callback of the installed handler, or to standard error when
 * that callback is empty, so a handler may fill in only some of them. Errors take a detour first:
 * while a TErrorsAsOne lives on the calling thread, ShowError stores the text there, and the
 * scope's destructor sends the joined text through ShowError once more.
 */
#include "base/message_boxes.h"

#include <cstdio>
#include <utility>

#include "platform/service_slot.h"

template <> TSeamDescription<MessageBoxHandler> DescribeSeam() {
    return {"message boxes",
            {
                SeamMember<&MessageBoxHandler::showInfo>("showInfo"),
                SeamMember<&MessageBoxHandler::askYesNo>("askYesNo"),
                SeamMember<&MessageBoxHandler::showError>("showError"),
                SeamMember<&MessageBoxHandler::showMessage>("showMessage"),
            }};
}

namespace {
using MessageBoxSlot = ServiceSlot<MessageBoxHandler>;

thread_local TErrorsAsOne* tHeldErrors = nullptr;
} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return MessageBoxSlot::Instance().Install(std::move(handler));
}

void ShowInfo(const std::string& text) {
    if (auto h = MessageBoxSlot::Instance().Current(); h.showInfo)
        return h.showInfo(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

bool AskYesNo(const std::string& text) {
    if (auto h = MessageBoxSlot::Instance().Current(); h.askYesNo)
        return h.askYesNo(text);
    std::fprintf(stderr, "%s [answered No]\n", text.c_str());
    return false;
}

void ShowError(const std::string& text) {
    if (tHeldErrors != nullptr)
        return tHeldErrors->Hold(text);
    if (auto h = MessageBoxSlot::Instance().Current(); h.showError)
        return h.showError(text);
    std::fprintf(stderr, "Error: %s\n", text.c_str());
}

void ShowMessage(const std::string& text) {
    if (auto h = MessageBoxSlot::Instance().Current(); h.showMessage)
        return h.showMessage(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

void InitLNGmsgboxes() {}

TErrorsAsOne::TErrorsAsOne() : outer_(tHeldErrors) {
    // Scopes on a thread must end in reverse order of their creation, because each destructor puts
    // back the pointer saved here.
    tHeldErrors = this;
}

TErrorsAsOne::~TErrorsAsOne() {
    // Must come before ShowError below: with this scope still registered, the joined text would be
    // held again by the object being destroyed.
    tHeldErrors = outer_;
    if (held_.empty())
        return;
    std::string text = held_.front();
    for (size_t i = 1; i < held_.size(); ++i)
        text += "\n" + held_[i];
    ShowError(text);
}
