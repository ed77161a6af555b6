/*
 * Holds the exchangeable set of functions the sound engine calls for its surroundings, kept in one
 * shared slot. The busy cursor guard looks its function up there at both ends of its life.
 */
#include "engine/engine_services.h"

#include "platform/service_slot.h"

#include <utility>

// Pairs each member with its name as text; a renamed member needs both changed.
template <> TSeamDescription<SoundEngineServices> DescribeSeam() {
    return {"sound engine services",
            {
                SeamMember<&SoundEngineServices::showSoundSetup>("showSoundSetup"),
                SeamMember<&SoundEngineServices::showBusyCursor>("showBusyCursor"),
                SeamMember<&SoundEngineServices::createDriver>("createDriver"),
                SeamMember<&SoundEngineServices::directSoundPresent>("directSoundPresent"),
                SeamMember<&SoundEngineServices::asioBridgeLoaded>("asioBridgeLoaded"),
                SeamMember<&SoundEngineServices::asioDriversInstalled>("asioDriversInstalled"),
            }};
}

namespace {
using EngineServicesSlot = ServiceSlot<SoundEngineServices>;
} // namespace

SoundEngineServices SetSoundEngineServices(SoundEngineServices services) {
    return EngineServicesSlot::Instance().Install(std::move(services));
}

SoundEngineServices CurrentSoundEngineServices() {
    return EngineServicesSlot::Instance().Current();
}

namespace {

void ShowBusyCursor(bool busy) {
    // The function is copied out of the returned set, so it outlives that temporary; an empty one
    // is skipped.
    if (const auto cursor = CurrentSoundEngineServices().showBusyCursor)
        cursor(busy);
}

} // namespace

TBusyCursor::TBusyCursor() {
    ShowBusyCursor(true);
}

// Runs on early returns and exceptions too, so the busy state ends with the scope.
TBusyCursor::~TBusyCursor() {
    ShowBusyCursor(false);
}
