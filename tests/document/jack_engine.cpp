#include "jack_engine.h"

#include "base/folders.h"
#include "engine/engine_settings.h"
#include "engine/program_client.h"
#include "engine/sound_drivers.h"
#include "engine/sound_engine.h"
#include "platform/ini_file.h"
#include "platform/window_messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

JackEngine::JackEngine(sw::test::JackServerOptions options) : Server(options) {
    InitAppPaths();
    SetEngineConfigName();
    const std::filesystem::path settingsFile = EngineSettingsFileName();
    std::filesystem::create_directories(settingsFile.parent_path());
    std::filesystem::remove(settingsFile);
    {
        TIniFile settings(EngineSettingsFileName());
        settings.WriteInteger("AUDIO", "DRIVERINDEX", 2);
        settings.WriteInteger("ASIO", "DEVICECOUNT", 1);
        settings.WriteString("ASIO", "DEV000_NAME", Server.Name());
    }
    // The drivers' module leaves a driver installed before in place: the test wants its own.
    fPrevious = CurrentSoundEngineServices();
    SoundEngineServices none = fPrevious;
    none.createDriver = nullptr;
    SetSoundEngineServices(none);
    InstallSoundDrivers();
    DSEConnect(&gProgramEngineClient, [](const TSoundEngineRequest&) {});
}

JackEngine::~JackEngine() {
    DSEDisconnect(&gProgramEngineClient);
    gProgramEngineClient = {};
    SetSoundEngineServices(fPrevious);
}

TSPASIODriver& JackEngine::Driver() {
    auto* driver = SoundEngine() ? dynamic_cast<TSPASIODriver*>(SoundEngine()->Driver()) : nullptr;
    if (!driver)
        throw std::logic_error("the engine does not run on the JACK driver");
    return *driver;
}

bool JackEngine::WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ProcessPostedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ProcessPostedMessages();
    return true;
}
