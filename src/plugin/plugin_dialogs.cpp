/*
 * Passes requests for plug-in dialogs to whatever handler is installed in a shared service slot,
 * so this code needs no window classes. Each function fetches the current handler and calls the
 * matching member only if it is set.
 */
#include "plugin/plugin_dialogs.h"

#include "platform/service_slot.h"

template <> TSeamDescription<TPluginDialogsHandler> DescribeSeam() {
    return {"Plug-in dialogs",
            {
                SeamMember<&TPluginDialogsHandler::ShowControllerMap>("ShowControllerMap"),
                SeamMember<&TPluginDialogsHandler::PluginGone>("PluginGone"),
                SeamMember<&TPluginDialogsHandler::ShowQuickHelp>("ShowQuickHelp"),
                SeamMember<&TPluginDialogsHandler::AskScaleParameter>("AskScaleParameter"),
            }};
}

TPluginDialogsHandler SetPluginDialogsHandler(TPluginDialogsHandler Handler) {
    return ServiceSlot<TPluginDialogsHandler>::Instance().Install(std::move(Handler));
}

void ShowControllerMap(TDSPPLuginX& Plugin) {
    // The handler is a local copy, so installing another one while the dialog is open does not
    // destroy the function being run.
    if (const TPluginDialogsHandler handler = ServiceSlot<TPluginDialogsHandler>::Instance().Current();
        handler.ShowControllerMap) {
        handler.ShowControllerMap(Plugin);
    }
}

void ForgetPluginDialogs(TDSPPLuginX& Plugin) {
    if (const TPluginDialogsHandler handler = ServiceSlot<TPluginDialogsHandler>::Instance().Current();
        handler.PluginGone) {
        handler.PluginGone(Plugin);
    }
}

void ShowQuickHelp(TDSPPLuginX& Plugin) {
    if (const TPluginDialogsHandler handler = ServiceSlot<TPluginDialogsHandler>::Instance().Current();
        handler.ShowQuickHelp) {
        handler.ShowQuickHelp(Plugin);
    }
}

bool AskScaleParameter(const std::vector<std::string>& Names, int32_t& Param, float& Factor) {
    const TPluginDialogsHandler handler = ServiceSlot<TPluginDialogsHandler>::Instance().Current();
    // Without a handler the answer is false, the same as when nothing was chosen, and Param and
    // Factor stay untouched.
    return handler.AskScaleParameter && handler.AskScaleParameter(Names, Param, Factor);
}
