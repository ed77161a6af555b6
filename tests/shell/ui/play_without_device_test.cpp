#include "program_fixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/folders.h"
#include "controls/ui/speed_button_x.h"
#include "document/wave_file_object.h"
#include "engine/engine_services.h"
#include "engine/engine_settings.h"
#include "engine/sound_drivers.h"
#include "platform/ini_file.h"
#include "platform/window_messages.h"
#include "shell/ui/main_form.h"
#include "shell/ui/setup_menu.h"
#include "shell/ui/startup_window.h"
#include "shell/ui/wave_editor_form.h"
#include "support/jack_server.h"

namespace {

// The engine settings choose the JACK driver on the server of that name, and the program's real
// drivers are installed in place of the test's.
void UseJackDriver(const std::string& server) {
    InitAppPaths();
    SetEngineConfigName();
    std::filesystem::create_directories(std::filesystem::path(EngineSettingsFileName()).parent_path());
    {
        TIniFile settings(EngineSettingsFileName());
        settings.WriteInteger("AUDIO", "DRIVERINDEX", 2);
        settings.WriteInteger("ASIO", "DEVICECOUNT", 1);
        settings.WriteString("ASIO", "DEV000_NAME", server);
    }
    SoundEngineServices services = CurrentSoundEngineServices();
    services.createDriver = nullptr;
    SetSoundEngineServices(services);
    InstallSoundDrivers();
}

// Delivers window messages until Done answers true; false after a very long time.
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QApplication::processEvents();
        ProcessPostedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void Press(TSpeedButtonX& button) {
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    ProcessPostedMessages();
}

// With the JACK server down from the start, Play tells the driver's reason once and plays
// nothing: the document stays stopped and so do the menus. When the server is back the next
// Play finds it and plays.
TEST_F(ProgramTest, PlayWithoutTheServerIsToldOnceAndTheNextPlayTriesAgain) {
    sw::test::JackServer server;
    server.Stop();
    UseJackDriver(server.Name());
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenFile(Wav("play.wav", 441000)));
    TWaveFileObject& document = *frame.ActiveDocument();
    auto& editor = *static_cast<TAForm_WaveEditorMDI*>(frame.MdiArea->subWindowList().front()->widget());
    const std::string reason = "The JACK server \"" + server.Name() + "\" cannot be used: it is not running.";

    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        messages.boxes.clear();
        Press(*editor.Button("btnPlay"));
        EXPECT_EQ(messages.boxes, std::vector<std::string>{"error: " + reason});
        EXPECT_FALSE(document.Playing);
        EXPECT_FALSE(editor.Button("btnPlay")->ButtonOn());
        EXPECT_TRUE(frame.SoundEngineSetup2->menuAction()->isEnabled()) << "the menus are as when stopped";
        EXPECT_TRUE(frame.Exit1->isEnabled());
    }
    SavePicture(frame, "play-without-device");

    server.Start();
    messages.boxes.clear();
    Press(*editor.Button("btnPlay"));
    EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front();
    ASSERT_TRUE(document.Playing);
    EXPECT_TRUE(editor.Button("btnPlay")->ButtonOn());
    EXPECT_FALSE(frame.SoundEngineSetup2->menuAction()->isEnabled()) << "as while playing";
    ASSERT_TRUE(WaitFor([&] { return document.PlayPosition > 22050; })) << "the play cursor moves";
    SavePicture(frame, "play-with-device-back");
    Press(*editor.Button("btnStop"));
    EXPECT_FALSE(document.Playing);
}

} // namespace
