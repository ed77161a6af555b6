/*
 * Passes the effect loader's two requests, the kind of a plug-in file and a wrapper to host it, to
 * the functions installed in a shared service slot, and answers None or null where a function is
 * not set.
 */
#include "plugin/plugin_file_effects.h"

#include "platform/service_slot.h"

#include <utility>

template <> TSeamDescription<TPluginFileEffectHandler> DescribeSeam() {
    return {"plug-in file effects",
            {
                SeamMember<&TPluginFileEffectHandler::classify>("classify"),
                SeamMember<&TPluginFileEffectHandler::createWrapper>("createWrapper"),
            }};
}

namespace {
TPluginFileEffectHandler Handler() {
    return ServiceSlot<TPluginFileEffectHandler>::Instance().Current();
}
} // namespace

TPluginFileEffectHandler SetPluginFileEffectHandler(TPluginFileEffectHandler Handler) {
    return ServiceSlot<TPluginFileEffectHandler>::Instance().Install(std::move(Handler));
}

TPluginFileEffectKind ClassifyPluginFileEffect(const std::string& FileName, const TDSPContext& Opening) {
    // Calling through a copy keeps the function alive even if the handler is replaced during the
    // call.
    const TPluginFileEffectHandler h = Handler();
    return h.classify ? h.classify(FileName, Opening) : TPluginFileEffectKind::None;
}

TDSPPLuginX* CreatePluginFileWrapper() {
    const TPluginFileEffectHandler h = Handler();
    return h.createWrapper ? h.createWrapper() : nullptr;
}
