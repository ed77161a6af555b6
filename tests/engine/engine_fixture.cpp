/*
 * Gives each engine test the same starting point and takes its client and driver apart afterwards.
 * Much of the state is global, so SetUp resets it by hand: the settings file, the volume, the
 * levels and the record sources. Connect puts the driver in place before the client.
 */
#include "engine_fixture.h"

#include "base/folders.h"
#include "base/master_factors.h"
#include "engine/engine_settings.h"
#include "engine/record_sources.h"

#include "support/test_env.h"

#include <filesystem>

namespace {
// The folders of one test are not those of the next.
const bool kFreshFoldersForEngineFixture = sw::test::ResetBeforeEveryTest(ForgetFolders);
} // namespace

void EngineTest::SetUp() {
    InitAppPaths();
    SetEngineConfigName();
    std::filesystem::remove(EngineSettingsFileName());
    gMasterVolume = 1.0f;
    gAnotherInstanceRunning = false;
    ClearEngineLevels();
    ClearRecordSourceHandlers();
    RecordSourceList.clear();
    RecordSourcesChanged = false;
}

// The client goes before the driver's installer, so that the engine does not outlive the driver it
// runs on.
void EngineTest::TearDown() {
    Disconnect();
    installer.reset();
}

void EngineTest::Connect(TTestSoundDriverOptions options,
                         const std::function<void(SoundEngineServices&)>& adjust) {
    installer = std::make_unique<TTestSoundDriverInstaller>(options);
    if (adjust) {
        adjust(installer->Services());
        installer->Apply();
    }
    DSEConnect(&client,
               [this](const TSoundEngineRequest& request) { notifications.push_back(request.Code); });
    // A test that calls DSEConnect for this client itself must set this too, or TearDown leaves
    // the client connected.
    connected = true;
}

void EngineTest::Disconnect() {
    if (!connected)
        return;
    DSEDisconnect(&client);
    connected = false;
}

int32_t EngineTest::Request(int32_t code, std::intptr_t argument, void* userData) {
    TSoundEngineRequest request = MakeEngineRequest(&client, code, argument, 0, 0);
    request.UserData = userData;
    return client.RequestEntry(&request);
}

void EngineTest::AnswerQuestions(bool yes) {
    // The old recorder puts back the handler it replaced: it goes before the new one comes.
    boxes.reset();
    boxes = std::make_unique<MessageRecorder>(yes);
}
