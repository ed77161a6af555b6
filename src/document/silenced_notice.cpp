/*
 * Counts the samples taken as silence during a command and tells the user once. The first notice
 * opened on a thread collects everything passed to Add; notices nested inside it stay quiet.
 */
#include "document/silenced_notice.h"

#include <exception>
#include <utility>

#include "base/message_boxes.h"

namespace {

thread_local TSilencedNotice* tOutermost = nullptr;

} // namespace

void TellSilenced(int64_t samples, const std::string& where, const std::string& taker) {
    if (samples <= 0) {
        return;
    }
    const std::string whose = where.empty() ? "" : " " + where;
    if (samples == 1) {
        ShowInfo("1 sample" + whose + " was not a number (NaN or infinite). " + taker +
                 " took it as silence.");
    } else {
        ShowInfo(std::to_string(samples) + " samples" + whose + " were not numbers (NaN or infinite). " +
                 taker + " took them as silence.");
    }
}

// The number of exceptions in flight is kept so that the destructor can tell a normal end from
// unwinding.
TSilencedNotice::TSilencedNotice(std::string where, std::string taker)
    : outermost_(tOutermost == nullptr), exceptions_(std::uncaught_exceptions()), where_(std::move(where)),
      taker_(std::move(taker)) {
    if (outermost_) {
        tOutermost = this;
    }
}

TSilencedNotice::~TSilencedNotice() {
    if (!outermost_) {
        return;
    }
    tOutermost = nullptr;
    // A higher count means the command is being left by an exception, and then no message is
    // shown.
    if (std::uncaught_exceptions() == exceptions_) {
        TellSilenced(samples_, where_, taker_);
    }
}

void TSilencedNotice::Add(int64_t samples) {
    if (tOutermost != nullptr) {
        tOutermost->samples_ += samples;
    }
}

// The object is built directly in the caller's variable, which matters because tOutermost keeps
// its address.
TSilencedNotice SelectionCommandNotice() {
    return {"of the selection", "The command"};
}

TSilencedNotice FileCommandNotice() {
    return {"of the file", "The command"};
}
