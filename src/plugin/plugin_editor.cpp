/*
 * Keeps the functions that make plug-in editors in a shared service slot, one per plug-in family,
 * and calls a given one to build an editor.
 */
#include "plugin/plugin_editor.h"

#include "platform/service_slot.h"

template <> TSeamDescription<TPluginEditorHandler> DescribeSeam() {
    return {"Built-in plug-in editor",
            {SeamMember<&TPluginEditorHandler::BuiltIn>("BuiltIn"),
             SeamMember<&TPluginEditorHandler::EffectUnit>("EffectUnit"),
             SeamMember<&TPluginEditorHandler::MultiEffect>("MultiEffect"),
             SeamMember<&TPluginEditorHandler::VstWrapper>("VstWrapper")}};
}

TPluginEditorHandler SetPluginEditorHandler(TPluginEditorHandler Handler) {
    return ServiceSlot<TPluginEditorHandler>::Instance().Install(std::move(Handler));
}

TPluginEditorHandler CurrentPluginEditorHandler() {
    return ServiceSlot<TPluginEditorHandler>::Instance().Current();
}

// Changes one family in a copy and installs the copy whole, so makers set earlier for the other
// families remain.
void InstallPluginEditorMaker(TPluginEditorMaker TPluginEditorHandler::*Family, TPluginEditorMaker Maker) {
    TPluginEditorHandler handler = CurrentPluginEditorHandler();
    handler.*Family = std::move(Maker);
    SetPluginEditorHandler(std::move(handler));
}

std::unique_ptr<TPluginEditor> MakePluginEditor(const TPluginEditorMaker& Maker, TDSPPLuginX& Plugin) {
    // A family without a maker gives null, which the caller has to expect.
    return Maker ? Maker(Plugin) : nullptr;
}
