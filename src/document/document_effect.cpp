#include "document/document_effect.h"

#include <mutex>
#include <utility>

namespace {

std::mutex gFactoryMutex;

TDocumentEffectFactory& Factory() {
    static TDocumentEffectFactory factory;
    return factory;
}

} // namespace

TDocumentEffectFactory SetDocumentEffectFactory(TDocumentEffectFactory factory) {
    std::lock_guard lock(gFactoryMutex);
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<TDocumentEffect> CreateDocumentEffect() {
    TDocumentEffectFactory factory;
    {
        std::lock_guard lock(gFactoryMutex);
        factory = Factory();
    }
    return factory ? factory() : nullptr;
}
