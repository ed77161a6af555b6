/*
 * Supplies the engine's service hooks with a factory that picks a driver class by type number and
 * with presence queries answered by ALSA and JACK.
 */
#include "engine/sound_drivers.h"

#include "engine/asio_driver.h"
#include "engine/ds_driver.h"
#include "engine/engine_services.h"
#include "platform/alsa_pcm.h"
#include "platform/jack_client.h"

#include <memory>

void InstallSoundDrivers() {
    SoundEngineServices services = CurrentSoundEngineServices();
    // A factory that is already set ends the step here, before anything is stored, so the presence
    // queries that came with it stay in force too.
    if (services.createDriver)
        return;
    services.createDriver = [](TSPSoundEngine& engine, uint8_t type) -> std::unique_ptr<TCustomSPDriver> {
        switch (type) {
        case 1:
            return std::make_unique<TSPDirectSoundDriver>(&engine);
        case 2:
            return std::make_unique<TSPASIODriver>(&engine);
        default:
            return std::make_unique<TSPDefaultSoundDriver>(&engine);
        }
    };
    services.directSoundPresent = [] { return AlsaAvailable(); };
    services.asioBridgeLoaded = [] { return JackLibraryLoaded(); };
    // A server that does not answer counts as there: its driver then tells the user so.
    services.asioDriversInstalled = [] { return JackServerAnswers(JackDefaultServerName()) || JackStuck(); };
    SetSoundEngineServices(std::move(services));
}
