/*
 * Passes a help request on to the installed handler. RunHelpCommand looks the handler up for each
 * request, so a replacement made by SetHelpCommandHandler counts from the next one.
 */
#include "base/help_command.h"

#include <utility>

#include "platform/service_slot.h"

template <> TSeamDescription<HelpCommandHandler> DescribeSeam() {
    return {"help command",
            {
                SeamMember<&HelpCommandHandler::show>("show"),
            }};
}

namespace {
using HelpCommandSlot = ServiceSlot<HelpCommandHandler>;
} // namespace

HelpCommandHandler SetHelpCommandHandler(HelpCommandHandler handler) {
    return HelpCommandSlot::Instance().Install(std::move(handler));
}

void RunHelpCommand(int context) {
    if (auto h = HelpCommandSlot::Instance().Current(); h.show) {
        h.show(context);
    }
}
