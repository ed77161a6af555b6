#include "program_fixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "base/folders.h"
#include "controls/ui/speed_button_x.h"
#include "document/wave_file_object.h"
#include "engine/engine_services.h"
#include "engine/engine_settings.h"
#include "engine/sound_drivers.h"
#include "platform/ini_file.h"
#include "platform/jack_caller.h"
#include "platform/jack_period_watch.h"
#include "platform/window_messages.h"
#include "shell/ui/level_meter.h"
#include "shell/ui/main_form.h"
#include "shell/ui/master_toolbar.h"
#include "shell/ui/setup_menu.h"
#include "shell/ui/startup_window.h"
#include "shell/ui/wave_editor_form.h"
#include "support/jack_server.h"
#include "support/own_process.h"
#include "support/own_time.h"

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

// The halted server goes on when the test ends, however it ends, and the call into libjack that
// waited for it returns: the process's libjack answers again.
struct ThawedAtTheEnd {
    sw::test::JackServer& Server;
    ~ThawedAtTheEnd() {
        Server.Thaw();
        EXPECT_TRUE(ProcessJackCaller().Recover(std::chrono::seconds(60)));
    }
};

// The message for a server that does not answer.
std::string NoAnswer(const sw::test::JackServer& server) {
    return "error: The JACK server \"" + server.Name() +
           "\" does not answer: JACK playback and recording are off until the program is started again.";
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
    RUN_IN_ITS_OWN_PROCESS();
    // Every step returns within libjack's bound and slack for a loaded machine, where a disk
    // that other processes keep busy can hold the window thread for seconds too. That the steps
    // after the first refusal do not wait for libjack at all is shown where the driver is tested.
    constexpr auto kSlack = std::chrono::seconds(15);
    constexpr auto kReturns = kJackAnswerTime + kSlack;
    const sw::test::JackCallBound bound;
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
    const ThawedAtTheEnd thawed{server};

    // How long a step kept the window thread, not counting the time that thread waited for a
    // processor: on cores that busy processes share, that alone takes seconds, while a step that
    // waits for libjack sleeps through its bound. Both go into the test's report
    // (--gtest_output=xml), the time on the clock as <step>Ms, the step's own as <step>OwnMs.
    const auto timed = [this](const std::string& name, const std::function<void()>& step) {
        const auto milliseconds = [](std::chrono::nanoseconds time) {
            return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
        };
        const sw::test::StepTime time = sw::test::TimeStep(step);
        RecordProperty(name + "Ms", milliseconds(time.Took));
        RecordProperty(name + "OwnMs", milliseconds(time.Own));
        return time.Own;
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
    const std::string noAnswer = NoAnswer(server);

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

// Where a JACK server halts (SIGSTOP) under the program, as one that hangs: while a document
// plays, just before Play, or just before the program ends.
struct HaltCase {
    const char* Name;
    bool SecondBuild;
    enum { WhilePlaying, BeforePlay, BeforeExit } When;
};

void PrintTo(const HaltCase& entry, std::ostream* out) {
    *out << entry.Name;
}

class ProgramHaltTest : public ProgramTest, public testing::WithParamInterface<HaltCase> {};

// The program makes no call into libjack while it plays, yet the halt is found within libjack's
// bound and told once, with the words for a server that does not answer; the document then stops,
// so that its play cursor, its Play button and the menus show that nothing plays. The program's
// end waits for no answer to a message, and it tells nothing more, also when the halt was not
// found yet. The times on the clock go into the test's report (--gtest_output=xml): from the halt
// to the message as MessageMs, and of File > Exit to the program's end as EndMs.
TEST_P(ProgramHaltTest, TheHaltIsToldOnceWithinTheBoundAndTheEndWaitsForNoMessage) {
    using Clock = std::chrono::steady_clock;
    // Slack for a loaded machine, where the window thread is held back for seconds.
    constexpr auto kSlack = std::chrono::seconds(15);
    const HaltCase& entry = GetParam();
    const sw::test::JackCallBound bound;
    const auto milliseconds = [](Clock::duration time) {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
    };
    sw::test::JackServer server;
    UseJackDriver(server.Name());
    ASSERT_TRUE(Start(entry.SecondBuild));
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenFile(Wav("halt.wav", 44100 * 60)));
    TWaveFileObject& document = *frame.ActiveDocument();
    auto* editor = dynamic_cast<TAForm_WaveEditorMDI*>(document.EditorWindow);
    ASSERT_NE(editor, nullptr);
    const ThawedAtTheEnd thawed{server};
    const std::string noAnswer = NoAnswer(server);

    if (entry.When == HaltCase::WhilePlaying) {
        Press(*editor->Button("btnPlay"));
        ASSERT_TRUE(WaitFor([&] { return document.PlayPosition > 4410; }))
            << "plays while the server answers";
    }
    const auto halted = Clock::now();
    server.Freeze();
    if (entry.When == HaltCase::BeforePlay) {
        Press(*editor->Button("btnPlay"));
    }
    if (entry.When != HaltCase::BeforeExit) {
        ASSERT_TRUE(WaitFor([&] { return !messages.boxes.empty(); }));
        const auto told = Clock::now() - halted;
        RecordProperty("MessageMs", milliseconds(told));
        EXPECT_LT(told, kJackAnswerTime + kSlack);
        EXPECT_EQ(messages.boxes, std::vector<std::string>{noAnswer});
        ASSERT_TRUE(WaitFor([&] { return !document.Playing; }));
        EXPECT_FALSE(editor->Button("btnPlay")->ButtonOn());
        EXPECT_TRUE(frame.Exit1->isEnabled()) << "the menus are as when stopped";
        EXPECT_TRUE(WaitFor([&] { return frame.pnlToolbar->PaintBox1->LeftLevel() < 1.0f; }))
            << "the level meter falls";
        const double position = document.PlayPosition;
        SavePicture(frame, std::string("halted-") + entry.Name);
        EXPECT_TRUE(WaitFor(
            [&] { return Clock::now() > halted + kJackAnswerTime + JackPeriodWatch::kLongestQuiet; }));
        EXPECT_EQ(document.PlayPosition, position);
        EXPECT_EQ(messages.boxes, std::vector<std::string>{noAnswer}) << "told once";
    }

    messages.boxes.clear();
    const auto exiting = Clock::now();
    ExitProgram();
    const auto ended = Clock::now() - exiting;
    RecordProperty("EndMs", milliseconds(ended));
    EXPECT_LT(ended, kJackAnswerTime + kSlack);
    EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front();
}

const HaltCase kHaltCases[] = {
    {"WhilePlaying", false, HaltCase::WhilePlaying},
    {"BeforePlay", false, HaltCase::BeforePlay},
    {"BeforeExit", false, HaltCase::BeforeExit},
    {"WhilePlaying_SecondBuild", true, HaltCase::WhilePlaying},
    {"BeforePlay_SecondBuild", true, HaltCase::BeforePlay},
    {"BeforeExit_SecondBuild", true, HaltCase::BeforeExit},
};

INSTANTIATE_TEST_SUITE_P(Halts, ProgramHaltTest, testing::ValuesIn(kHaltCases),
                         [](const testing::TestParamInfo<HaltCase>& info) { return info.param.Name; });

} // namespace
