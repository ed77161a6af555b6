#pragma once

#include "engine/asio_driver.h"
#include "engine/engine_services.h"
#include "support/jack_server.h"

#include <functional>

// The program's engine on its JACK driver, over a dummy JACK server of the test's own: the engine
// settings choose the JACK driver and name the server, the drivers' module installs the drivers
// as at start-up, and the program's engine client record connects. Everything is put back when
// it goes. Make the open-files manager after it: the manager's player is what keeps the driver's
// output, and with it the input, running.
class JackEngine {
public:
    explicit JackEngine(sw::test::JackServerOptions options);
    ~JackEngine();
    JackEngine(const JackEngine&) = delete;
    JackEngine& operator=(const JackEngine&) = delete;

    // The engine's driver; fails the test when it is not the JACK driver.
    TSPASIODriver& Driver();
    // Waits, delivering posted messages meanwhile, until done answers true; false when that has
    // not happened within a very long time (something hangs).
    static bool WaitFor(const std::function<bool()>& done);

    sw::test::JackServer Server;

private:
    SoundEngineServices fPrevious;
};
