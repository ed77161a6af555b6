#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class TCustomSPDriver;
class TSPSoundEngine;

// What the engine needs from outside itself. The engine is headless: the window layer installs
// the setup dialog and the busy cursor, the drivers' module installs the drivers, and tests
// install scripted ones. Without a handler the setup dialog counts as cancelled, the cursor stays
// as it is, no driver family is present and every driver type gets a driver without devices.
struct SoundEngineServices {
    // The sound setup dialog, shown modally; true when it closed with OK.
    std::function<bool(TSPSoundEngine& engine)> showSoundSetup;
    // Shows the hourglass (true) or puts back the cursor it replaced (false).
    std::function<void(bool busy)> showBusyCursor;
    // The driver of a type (0 default device, 1 DirectSound, 2 ASIO), handed the engine.
    std::function<std::unique_ptr<TCustomSPDriver>(TSPSoundEngine& engine, uint8_t type)> createDriver;
    std::function<bool()> directSoundPresent;
    // The ASIO bridge library is loaded, and installed ASIO drivers are listed.
    std::function<bool()> asioBridgeLoaded;
    std::function<bool()> asioDriversInstalled;
};

// Replaces the services; returns the ones that were installed before.
SoundEngineServices SetSoundEngineServices(SoundEngineServices services);
SoundEngineServices CurrentSoundEngineServices();

// Shows the busy cursor for as long as it lives, however the scope is left.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
