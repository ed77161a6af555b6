/*
 * Holds the replaceable maker of plug-in windows in a service slot, so that whoever asks for a
 * window need not know which window layer is installed.
 */
#include "plugin/plugin_window.h"

#include "platform/service_slot.h"

template <> TSeamDescription<TPluginWindowHandler> DescribeSeam() {
    return {"Built-in plug-in window", {SeamMember<&TPluginWindowHandler::Create>("Create")}};
}

TPluginWindowHandler SetPluginWindowHandler(TPluginWindowHandler Handler) {
    return ServiceSlot<TPluginWindowHandler>::Instance().Install(std::move(Handler));
}

TPluginWindow* CreatePluginWindow(TDSPPLuginX& Plugin) {
    // Works on its own copy of the handler; an empty Create yields null, which callers must
    // expect.
    const TPluginWindowHandler handler = ServiceSlot<TPluginWindowHandler>::Instance().Current();
    return handler.Create ? handler.Create(Plugin) : nullptr;
}
