#include "engine/engine_services.h"

#include "platform/service_slot.h"

#include <utility>

namespace {
using Slot = ServiceSlot<SoundEngineServices>;
} // namespace

SoundEngineServices SetSoundEngineServices(SoundEngineServices services) {
    return Slot::Instance().Install(std::move(services));
}

SoundEngineServices CurrentSoundEngineServices() {
    return Slot::Instance().Current();
}
