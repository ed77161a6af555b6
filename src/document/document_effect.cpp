/*
 * Keeps the current effect loader factory in a service slot: installing one hands back its
 * predecessor, and creating a loader calls it, or gives null when none is set.
 */
#include "document/document_effect.h"

#include "platform/service_slot.h"

#include <utility>

namespace {

struct TDocumentEffectHandler {
    TDocumentEffectFactory create;
};

} // namespace

template <> TSeamDescription<TDocumentEffectHandler> DescribeSeam() {
    return {"document effect loader", {SeamMember<&TDocumentEffectHandler::create>("create")}};
}

TDocumentEffectFactory SetDocumentEffectFactory(TDocumentEffectFactory factory) {
    return ServiceSlot<TDocumentEffectHandler>::Instance().Install({std::move(factory)}).create;
}

std::unique_ptr<TDocumentEffect> CreateDocumentEffect() {
    // The local copy stays callable even if the factory is replaced while create runs.
    const TDocumentEffectHandler handler = ServiceSlot<TDocumentEffectHandler>::Instance().Current();
    return handler.create ? handler.create() : nullptr;
}
