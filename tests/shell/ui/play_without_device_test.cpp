#include "program_fixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include "base/folders.h"
#include "controls/ui/speed_button_x.h"
#include "document/wave_file_object.h"
#include "engine/engine_services.h"
#include "engine/engine_settings.h"
#include "engine/sound_drivers.h"
#include "platform/ini_file.h"
#include "platform/jack_caller.h"
#include "platform/thread_times.h"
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

// A JACK server that comes back after it stopped, but hangs (halted): the next Play waits for it
// only libjack's bound and tells once that JACK is off until the program starts again; Stop, Save
// and closing the document go on without waiting for the server, and what was saved is the edited
// audio.
TEST_F(ProgramTest, PlayOnAServerThatHangsReturnsAndSaveAndCloseGoOn) {
    using Clock = std::chrono::steady_clock;
    // Every step returns within libjack's bound and slack for a loaded machine, where a disk
    // that other processes keep busy can hold the window thread for seconds too. That the steps
    // after the first refusal do not wait for libjack at all is shown where the driver is tested.
    constexpr auto kSlack = std::chrono::seconds(15);
    constexpr auto kReturns = kJackAnswerTime + kSlack;
    sw::test::JackServer server;
    UseJackDriver(server.Name());
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    const std::string file = Wav("hang.wav", 441000);
    ASSERT_TRUE(frame.OpenFile(file));
    TWaveFileObject& document = *frame.ActiveDocument();
    auto& editor = *static_cast<TAForm_WaveEditorMDI*>(frame.MdiArea->subWindowList().front()->widget());
    Press(*editor.Button("btnPlay"));
    ASSERT_TRUE(WaitFor([&] { return document.PlayPosition > 4410; })) << "plays while the server answers";
    Press(*editor.Button("btnStop"));

    // The server stops (told), comes back and hangs.
    server.Stop();
    ASSERT_TRUE(WaitFor([&] { return !messages.boxes.empty(); }));
    messages.boxes.clear();
    server.Start();
    server.Freeze();
    const struct Thawed {
        sw::test::JackServer& Server;
        ~Thawed() {
            Server.Thaw();
            EXPECT_TRUE(ProcessJackCaller().Recover(std::chrono::seconds(60)));
        }
    } thawed{server};

    // How long a step kept the window thread, not counting the time that thread waited for a
    // processor: on cores that busy processes share, that alone takes seconds, while a step that
    // waits for libjack sleeps through its bound. Both go into the test's report
    // (--gtest_output=xml), the time on the clock as <step>Ms, the step's own as <step>OwnMs.
    const auto timed = [this](const std::string& name, const std::function<void()>& step) {
        const auto waited = [] {
            return std::chrono::nanoseconds(ReadThreadTimes(getpid())[static_cast<pid_t>(gettid())].Waited);
        };
        const auto milliseconds = [](Clock::duration time) {
            return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
        };
        const auto start = Clock::now();
        const auto waitedBefore = waited();
        step();
        const auto took = Clock::now() - start;
        const auto own = took - (waited() - waitedBefore);
        RecordProperty(name + "Ms", milliseconds(took));
        RecordProperty(name + "OwnMs", milliseconds(own));
        return own;
    };
    const auto choose = [&](QMenu& menu, QAction& item) {
        menu.popup(frame.mapToGlobal(QPoint(20, 20)));
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&item).center());
        ProcessPostedMessages();
    };
    Choose(*frame.Edit1, "Select All");
    Choose(*frame.Amplify1, "Invert");
    ASSERT_TRUE(document.Modified);
    const std::vector<float> edited = Samples(document);
    const std::string noAnswer =
        "error: The JACK server \"" + server.Name() +
        "\" does not answer: JACK playback and recording are off until the program is "
        "started again.";

    const auto play = timed("Play", [&] { Press(*editor.Button("btnPlay")); });
    EXPECT_LT(play, kReturns);
    EXPECT_EQ(messages.boxes, std::vector<std::string>{noAnswer});
    EXPECT_FALSE(document.Playing);
    SavePicture(frame, "play-on-a-server-that-hangs");
    EXPECT_LT(timed("Stop", [&] { Press(*editor.Button("btnStop")); }), kReturns);
    EXPECT_LT(timed("Save", [&] { choose(*frame.File1, *frame.Save1); }), kReturns);
    EXPECT_FALSE(document.Modified);
    EXPECT_LT(timed("Close", [&] { choose(*frame.File1, *frame.Close1); }), kReturns);
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(messages.boxes, std::vector<std::string>{noAnswer}) << "told once";
    RecordProperty("MessagesShown", static_cast<int>(messages.boxes.size()));

    // What was saved is the edited audio; playing it is refused at once, with the reason.
    ASSERT_TRUE(frame.OpenFile(file));
    EXPECT_EQ(Samples(*frame.ActiveDocument()), edited);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frame.MdiArea->subWindowList().size(), 1);
    auto& reopened = *static_cast<TAForm_WaveEditorMDI*>(frame.MdiArea->subWindowList().front()->widget());
    messages.boxes.clear();
    EXPECT_LT(timed("PlayAgain", [&] { Press(*reopened.Button("btnPlay")); }), kReturns);
    EXPECT_EQ(messages.boxes, std::vector<std::string>{noAnswer});
    EXPECT_FALSE(frame.ActiveDocument()->Playing);
}

} // namespace
