/*
 * Passes progress calls on to the handler installed in one shared slot. Each function fetches the
 * current handler anew and tests just the callback it needs, so a handler may leave some empty and
 * those calls do nothing.
 */
#include "base/progress.h"

#include <utility>

#include "platform/service_slot.h"

template <> TSeamDescription<ProgressHandler> DescribeSeam() {
    return {"progress",
            {
                SeamMember<&ProgressHandler::show>("show"),
                SeamMember<&ProgressHandler::update>("update"),
                SeamMember<&ProgressHandler::hide>("hide"),
                SeamMember<&ProgressHandler::cancelled>("cancelled"),
            }};
}

namespace {
using ProgressSlot = ServiceSlot<ProgressHandler>;
} // namespace

ProgressHandler SetProgressHandler(ProgressHandler handler) {
    return ProgressSlot::Instance().Install(std::move(handler));
}

void ShowProgress(int position, const std::string& caption, const std::string& task,
                  const std::string& status, int intervalMs) {
    if (auto h = ProgressSlot::Instance().Current(); h.show)
        h.show(position, caption, task, status, intervalMs);
}

void UpdateProgress(int position, const std::string& status) {
    if (auto h = ProgressSlot::Instance().Current(); h.update)
        h.update(position, status);
}

void HideProgress() {
    if (auto h = ProgressSlot::Instance().Current(); h.hide)
        h.hide();
}

// Nothing here stops a running operation: its code has to ask again and again and end by itself on
// true. An empty callback counts as not cancelled.
bool ProgressCancelled() {
    auto h = ProgressSlot::Instance().Current();
    return h.cancelled ? h.cancelled() : false;
}
