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
using Slot = ServiceSlot<HelpCommandHandler>;
} // namespace

HelpCommandHandler SetHelpCommandHandler(HelpCommandHandler handler) {
    return Slot::Instance().Install(std::move(handler));
}

void RunHelpCommand(int context) {
    if (auto h = Slot::Instance().Current(); h.show) {
        h.show(context);
    }
}
