// A program that runs one engine session for the crash-flag tests: it connects to the engine over
// the test driver with its sources playing, prints every message box it was shown and then
// "running", and either disconnects and ends ("exit") or waits to be killed ("wait").
#include "base/folders.h"
#include "base/message_boxes.h"
#include "engine/dse_requests.h"
#include "engine/engine_settings.h"
#include "engine/sound_engine.h"
#include "support/test_sound_driver.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

void Silence(const TSPCallbackParams&) {}

void Print(const char* kind, const std::string& text) {
    std::printf("%s: %s\n---\n", kind, text.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "exit";
    SetMessageBoxHandler({
        [](const std::string& t) { Print("info", t); },
        [](const std::string& t) { return Print("ask", t), false; },
        [](const std::string& t) { Print("error", t); },
        [](const std::string& t) { Print("message", t); },
    });
    InitAppPaths();
    SetEngineConfigName();
    TTestSoundDriverInstaller driver;
    TSoundEngineClient client;
    DSEConnect(&client, nullptr);
    const int32_t id = DSEAddAudioSource(&client, &Silence, nullptr);
    CurrentTestSoundDriver()->Outputs->Device(0).WaitForBlocks(5);
    std::printf("running\n");
    std::fflush(stdout);
    if (mode == "wait")
        for (;;)
            pause();
    DSERemoveAudioSource(&client, id);
    DSEDisconnect(&client);
    return 0;
}
