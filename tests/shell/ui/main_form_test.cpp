/*
 * Starts and shuts down the program inside the test process and checks its main frame: documents,
 * menus, toolbar, help and the connection to the engine. The tests drive it largely through its
 * actions and controls, while the fixture records message boxes, save questions and disconnects
 * and hands out prepared answers. Engine and folders are process-wide state, so a test that calls
 * Start twice runs ExitProgram, FinalizeProgram and ForgetFolders between the rounds. The level
 * meter and the setup menu are also tested alone, with no program started.
 */
#include "program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "base/audio_files_history.h"
#include "base/folders.h"
#include "base/help_file.h"
#include "base/ini_helpers.h"
#include "base/master_factors.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/track_bar.h"
#include "document/wave_file_object.h"
#include "document/wave_files_manager.h"
#include "engine/dse_requests.h"
#include "engine/record_sources.h"
#include "engine/sound_engine.h"
#include "options/wave_options.h"
#include "platform/ini_file.h"
#include "platform/window_messages.h"
#include "shell/engine_client.h"
#include "shell/ui/help_viewer.h"
#include "shell/ui/level_meter.h"
#include "shell/ui/main_form.h"
#include "shell/ui/master_toolbar.h"
#include "shell/ui/media_dialogs.h"
#include "shell/ui/module_startups.h"
#include "shell/ui/setup_menu.h"
#include "shell/ui/splash_window.h"
#include "shell/ui/startup_window.h"
#include "support/modal_dialog.h"
#include "support/scoped_env.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

// Returns the whole file as text. A file that cannot be opened gives an empty string, so a search
// in the result then finds nothing and the calling check fails.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Restores the C locale and the language of the test process after a test that starts under
// another one: the programs later tests start again inherit the language.
struct LocaleScope {
    // LANG is set first, as the member is built before the body runs. setlocale changes nothing
    // when the system lacks the named locale.
    explicit LocaleScope(const char* name) : language("LANG", name) { std::setlocale(LC_ALL, name); }
    ~LocaleScope() { std::setlocale(LC_ALL, "C"); }
    sw::test::ScopedEnv language;
};

TEST_F(ProgramTest, StartsUnderTheSplashAndShutsDownInOrder) {
    LocaleScope german("de_DE.UTF-8");
    ShowSplashWindow();
    ASSERT_NE(SplashWindow(), nullptr);
    SavePicture(*SplashWindow(), "splash");
    ASSERT_TRUE(Start());
    // The fixture notes this during Start, because the splash is already gone when Start returns
    // and could not be checked here.
    EXPECT_TRUE(splashWhenFrameMade) << "the splash shows until the frame exists";
    EXPECT_EQ(SplashWindow(), nullptr);
    char number[16];
    // snprintf takes its decimal sign from the C locale, so this would print 2,5 if the German
    // number format were still in force after the start.
    std::snprintf(number, sizeof number, "%.1f", 2.5);
    EXPECT_STREQ(number, "2.5") << "numbers keep the decimal point under a German locale";

    TAAForm_WaveEditorMainForm& frame = Frame();
    EXPECT_EQ(frame.windowTitle(), "Sonwick - Audio File Editor");
    // With no document open these entries must be grey. A submenu is represented in its parent
    // menu by its menuAction, so that is what gets asked.
    for (QAction* item :
         {frame.Save1, frame.SaveAs2, frame.SaveAs1, frame.Close1, frame.CloseAll1,
          frame.SoundEngineSetup2->menuAction(), frame.Edit1->menuAction(), frame.Amplify1->menuAction(),
          frame.miFX->menuAction(), frame.Loop1->menuAction(), frame.miQuorl1->menuAction(),
          frame.Wave1->menuAction(), frame.Window1->menuAction()}) {
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    }
    EXPECT_TRUE(frame.Exit1->isEnabled());
    EXPECT_FALSE(startup->isVisible()) << "the start-up window stays hidden";
    EXPECT_EQ(SoundEngineReferenceCount(), 1);
    EXPECT_NE(CurrentTestSoundDriver(), nullptr) << "the start-up keeps the test's driver";
    // Copies, so that the checks after ExitProgram do not depend on what the shut-down does to the
    // globals.
    const std::string system = gSystemDir;
    const std::string temp = gAudioTempDir;

    ExitProgram();
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(optionsSavedBeforeDisconnect) << "the engine goes before the options are saved";
    EXPECT_EQ(SoundEngineReferenceCount(), 0);
    const std::string options = ReadFile(system + "Sonwick.ini");
    EXPECT_NE(options.find("[SONWICKMAIN]"), std::string::npos);
    EXPECT_NE(options.find("WIDTH="), std::string::npos);
    EXPECT_TRUE(fs::exists(system + "SONWICKHISTORY.TXT"));
    EXPECT_TRUE(fs::exists(system + "Plovera_D.ini"));
    // is_empty throws for a path that does not exist, so this expects the temporary folder to
    // remain, with nothing left in it.
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(ProgramTest, AfterStartUpTheRecordSourcesListTheEnginesInputDevices) {
    ASSERT_TRUE(Start());
    RebuildRecordSources();
    std::vector<std::string> names;
    for (const TXRecordSource& source : RecordSourceList) {
        names.push_back(source.Name);
    }
    // One stereo input device gives three sources in this order: both channels together, then left
    // and right on their own.
    EXPECT_EQ(names,
              (std::vector<std::string>{"AUDIO IN: Test Input 0 - Stereo", "AUDIO IN: Test Input 0 - Left",
                                        "AUDIO IN: Test Input 0 - Right"}));
    ExitProgram();
    FinalizeProgram();
    RebuildRecordSources();
    EXPECT_TRUE(RecordSourceList.empty()) << "the shut-down forgets the handler";
}

TEST_F(ProgramTest, TheSecondBuildStartsWithoutSplashOrMdiAreaOnItsOwnGlobalIni) {
    ASSERT_TRUE(Start(true));
    EXPECT_EQ(SplashWindow(), nullptr);
    // The second build has no MDI area, so code that serves both builds has to test this pointer
    // or count windows with MDIChildCount.
    EXPECT_EQ(Frame().MdiArea, nullptr);
    EXPECT_EQ(Frame().windowTitle(), "Sonwick - Audio File Editor");
    const std::string system = gSystemDir;
    ExitProgram();
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(fs::exists(system + "Plovera_L.ini"));
    EXPECT_FALSE(fs::exists(system + "Plovera_D.ini"));
    EXPECT_TRUE(fs::exists(system + "SONWICKHISTORY.TXT"));
}

TEST_F(ProgramTest, AFailedEngineConnectionIsToldAndTheTraceWindowEndsTheProgram) {
    // A non-zero result and an exception must lead to the same state. The second lambda names its
    // return type because a body that just throws would be deduced as void, which does not fit the
    // function type.
    const std::vector<std::pair<std::string, std::function<int32_t()>>> failures{
        {"result", [] { return 1; }},
        {"exception", []() -> int32_t { throw std::runtime_error("no sound engine here"); }},
    };
    for (const auto& [name, fail] : failures) {
        SCOPED_TRACE(name);
        messages.boxes.clear();
        // The start-up window is built by hand here, so that Connect can be replaced before
        // FormCreate uses it.
        startup = std::make_unique<TAAForm_InvisibleWindow>();
        startup->ExitDelayMs = 0;
        startup->Connect = [&fail](TSoundEngineClient*, TSoundEngineBroadcast) { return fail(); };
        startup->Disconnect = [this](TSoundEngineClient*) { return ++disconnects; };
        // FormCreate returns true even though the connection fails; the failure shows in the
        // missing main form and in the message box.
        ASSERT_TRUE(startup->FormCreate());
        EXPECT_EQ(startup->MainForm(), nullptr);
        EXPECT_TRUE(startup->isVisible()) << "the trace window is the one window left";
        ASSERT_EQ(messages.boxes.size(), 1u);
        // Searching backwards from position 0 can match at the very start alone, so a result of 0
        // means the text begins with the prefix.
        EXPECT_EQ(messages.boxes[0].rfind("error: ", 0), 0u) << messages.boxes[0];
        EXPECT_EQ(gWaveFilesManager, nullptr);
        startup->ButtonClose->click();
        EXPECT_FALSE(startup->isVisible());
        startup->ShutDown();
        EXPECT_EQ(disconnects, 0) << "a client that did not connect is not disconnected";
        // The window goes before the program-wide state is finalized and the folders are
        // forgotten, so the next round starts afresh. Its Connect also refers to this round's
        // fail.
        startup.reset();
        FinalizeProgram();
        ForgetFolders();
    }
}

TEST_F(ProgramTest, OpenTakesSeveralFilesAndBringsAnOpenOneToTheFront) {
    const std::string a = Wav("a.wav"), b = Wav("b.wav"), c = Wav("c.wav");
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenFile(a));
    // Opening a.wav above may have left an entry, so the list is emptied to show just what the
    // dialog adds. It ends as c, b: the newest first, and nothing for a.wav, which was already
    // open.
    gAudioFilesHistory->Entries.clear();
    // The handler has to be in place before the trigger, since a modal dialog keeps trigger from
    // returning until it is closed.
    WhenModalShown<TXOpenDialog>([&](TXOpenDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Open File/s");
        dialog.setDirectory(QString::fromStdString(sw::test::ScratchDir().string()));
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("\"b.wav\" \"c.wav\" \"a.wav\"");
        // The slot is called by its name, which works even where accept is not public.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    frame.Open1->trigger();
    const auto documents = Documents();
    // Documents are listed in the order they were opened, a, b, c. Three and not four shows that
    // naming a.wav again made no second document.
    ASSERT_EQ(documents.size(), 3u);
    EXPECT_EQ(documents[1]->Filename, b);
    EXPECT_EQ(documents[2]->Filename, c);
    ASSERT_NE(frame.ActiveDocument(), nullptr);
    EXPECT_EQ(frame.ActiveDocument()->Filename, a) << "the file already open comes to the front";
    EXPECT_EQ(gAudioFilesHistory->Entries, (std::vector<std::string>{c, b}));
    EXPECT_EQ(IniReadString("PATHS", "WAVE", ""), sw::test::ScratchDir().string() + "/");
    EXPECT_EQ(frame.windowTitle().toStdString(), a + " ( Offline Edit 32bit  float )");
    EXPECT_EQ(frame.Wave1->actions().size(), 3);
    EXPECT_TRUE(frame.Close1->isEnabled());
    EXPECT_TRUE(frame.SoundEngineSetup2->menuAction()->isEnabled());
    SavePicture(frame, "main-frame-with-documents");
}

// The frame's Effects menu is the active document's: built when it opens, with the effects
// enabled while the document can be edited.
TEST_F(ProgramTest, TheEffectsMenuOffersTheEffectsOfTheActiveDocument) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenFile(Wav("a.wav")));
    EXPECT_TRUE(frame.miFX->menuAction()->isEnabled());
    // popup returns at once, unlike exec, so the test can go on while the menu is open. The events
    // are processed to let it be drawn before the picture is taken.
    frame.miFX->popup(frame.mapToGlobal(QPoint(200, 20)));
    QCoreApplication::processEvents();
    SavePicture(*frame.miFX, "main-frame-effects-menu");
    std::vector<std::string> shown;
    for (QAction* item : frame.miFX->actions()) {
        if (item->isVisible() && !item->isSeparator()) {
            shown.push_back(item->text().toStdString());
        }
    }
    frame.miFX->hide();
    EXPECT_EQ(shown, (std::vector<std::string>{"ChorusX", "PhaserX", "ReverbX", "Zaviruduz AR", "Chorus",
                                               "Delay", "Distortion", "Filter", "Pitch", "Reverb", "Util",
                                               "VST", "Apply Effect...", "Whats this?",
                                               "Remember plugin preset when applying effects",
                                               "Remember plugin program number when applying effects",
                                               "Clear Saved FX Presets..."}));
    // The list compared above has already shown that both items exist, so the two branches below
    // are sure to be reached.
    for (QAction* item : frame.miFX->actions()) {
        if (item->text() == "ChorusX") {
            EXPECT_TRUE(item->isEnabled());
            EXPECT_EQ(item->data().toString(), "UNIT08.DLL");
        }
        if (item->text() == "Apply Effect...") {
            EXPECT_FALSE(item->isEnabled()) << "no effect is loaded";
        }
    }
}

// A name from the recent files that is gone, or that is no file, is told, and no window opens.
TEST_F(ProgramTest, OpeningANameThatIsNoFileTellsWhyAndOpensNothing) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    const std::string folder = (sw::test::ScratchDir() / "folder.wav").string();
    // The folder carries the .wav ending, so the refusal cannot come from the name and has to come
    // from looking at what is there.
    fs::create_directory(folder);
    const std::string gone = (sw::test::ScratchDir() / "gone.wav").string();
    messages.boxes.clear();
    EXPECT_FALSE(frame.OpenFile(folder));
    EXPECT_FALSE(frame.OpenFile(gone));
    EXPECT_EQ(messages.boxes,
              (std::vector<std::string>{"info: Can't load " + folder + ": it is a folder, not an audio file.",
                                        "info: Can't load " + gone + ": there is no such file."}));
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(frame.MdiArea->subWindowList().empty());
}

// Close All asks every modified document once and closes every editor window, in both builds.
TEST_F(ProgramTest, CloseAllClosesEveryWindowAskingForEachInBothBuilds) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second);
        ASSERT_TRUE(Start(second));
        TAAForm_WaveEditorMainForm& frame = Frame();
        frame.show();
        std::set<std::string> files;
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            ASSERT_TRUE(frame.OpenFile(Wav(name)));
            frame.ActiveDocument()->SetModified(true);
            files.insert("Save changes to " + frame.ActiveDocument()->Filename + " ?");
        }
        ASSERT_EQ(frame.MDIChildCount(), 3);
        questions.clear();
        // One answer for each question, in the order they are asked. No closes the document
        // without saving it.
        answers = {TYesNoCancel::No, TYesNoCancel::No, TYesNoCancel::No};
        frame.CloseAll1->trigger();
        ProcessPostedMessages();
        // The set ignores the order in which the windows are asked. Together with the count of
        // three below it proves that no document was asked about twice.
        EXPECT_EQ(std::set<std::string>(questions.begin(), questions.end()), files);
        EXPECT_EQ(questions.size(), 3u);
        EXPECT_TRUE(Documents().empty());
        EXPECT_EQ(frame.MDIChildCount(), 0);
        ExitProgram();
        FinalizeProgram();
        ForgetFolders();
    }
}

TEST_F(ProgramTest, CloseAllStopsAtTheFirstCancel) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        ASSERT_TRUE(frame.OpenFile(Wav(name)));
        frame.ActiveDocument()->SetModified(true);
    }
    TWaveFileObject* first = frame.ActiveDocument();
    // The name is copied because the document is closed by the trigger and its pointer must not be
    // used afterwards.
    const std::string firstName = first->Filename;
    // The active document is asked first and closes on No. Cancel then keeps the second and ends
    // the round, so the third is not asked: two questions, two documents left.
    answers = {TYesNoCancel::No, TYesNoCancel::Cancel};
    frame.CloseAll1->trigger();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], "Save changes to " + firstName + " ?");
    const auto left = Documents();
    ASSERT_EQ(left.size(), 2u);
    for (TWaveFileObject* document : left) {
        EXPECT_NE(document->Filename, firstName);
    }
}

TEST_F(ProgramTest, AWindowsCloseRequestClosesItsOwnDocumentLater) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    ASSERT_TRUE(frame.OpenFile(Wav("a.wav")));
    ASSERT_TRUE(frame.OpenFile(Wav("b.wav")));
    TWaveFileObject* b = frame.ActiveDocument();
    const auto subs = frame.MdiArea->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    // subWindowList gives the windows in the order they were created, so the first one belongs to
    // a.wav.
    QMdiSubWindow* windowOfA = subs[0];
    EXPECT_FALSE(windowOfA->close()) << "the window waits for the frame";
    EXPECT_EQ(Documents().size(), 2u);
    // b.wav is made active while the request of a.wav still waits. A handler that simply closed
    // the active document would now take the wrong one.
    frame.ActivateDocument(*b);
    ProcessPostedMessages();
    const auto left = Documents();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], b) << "the document whose window asked is closed, not the active one";

    // A request for a document closed meanwhile closes nothing.
    frame.RequestCloseDocument(*b);
    // The request for b is still waiting when b is closed and c.wav is opened. A new document can
    // get the memory of the old one, so the address alone is not enough to tell whom a request was
    // meant for.
    ASSERT_TRUE(frame.CloseActiveDocument(true));
    const std::string c = Wav("c.wav");
    ASSERT_TRUE(frame.OpenFile(c));
    ProcessPostedMessages();
    const auto kept = Documents();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->Filename, c);
}

TEST_F(ProgramTest, MasterVolumeAndSpeedFollowTheirBars) {
    ASSERT_TRUE(Start());
    TMasterToolbar& bar = *Frame().pnlToolbar;
    EXPECT_FLOAT_EQ(gMasterVolume.load(), 0.5f);
    bar.tbMasterVolume->setValue(80);
    // The setting is written as soon as the bar moves, not at the end of the program. The bar
    // counts in hundredths, so 80 becomes a factor of 0.8.
    EXPECT_NE(ReadFile(gSystemDir + "Plovera_D.ini").find("MASTEROUTPUTAMP=80"), std::string::npos);
    EXPECT_FLOAT_EQ(gMasterVolume.load(), 0.8f);

    struct Case {
        bool hold;
        int expected;
    };
    for (const Case& c : {Case{false, 100}, Case{true, 250}}) {
        bar.cbxHoldSpeed->setChecked(c.hold);
        bar.tbMasterSpeed->setValue(250);
        // Releasing the mouse is what ends a change of speed. Without Hold Speed the bar springs
        // from 250 back to 100, a factor of 1; with it the bar stays and the factor is 2.5.
        QTest::mouseRelease(bar.tbMasterSpeed, Qt::LeftButton);
        EXPECT_EQ(bar.tbMasterSpeed->value(), c.expected);
        EXPECT_FLOAT_EQ(gMasterSpeed.load(), c.expected * 0.01f);
    }
    bar.cbxHoldSpeed->setChecked(false);
    EXPECT_EQ(bar.tbMasterSpeed->value(), 100) << "unchecking Hold Speed returns to normal speed";

    Frame().MasterToolbar1->trigger();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_NE(ReadFile(gSystemDir + "Plovera_D.ini").find("MASTERTOOLBAR=0"), std::string::npos);
}

TEST(OutputLevelMeter, SmoothsTheLevelsIntoGreenAndRedBars) {
    TOutputLevelMeter meter;
    // Counts the pixels of exactly this colour in one row and gives the last column that has it,
    // or -1 for none. grab draws the widget without showing it.
    const auto columns = [&meter](int row, QColor color) {
        const QImage picture = meter.grab().toImage();
        int count = 0;
        int last = -1;
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, row) == color) {
                ++count;
                last = x;
            }
        }
        return std::pair{count, last};
    };
    // A single tick moves the bar part of the way: 33 green columns now, against 99 green and 32
    // red once the same level has been held for forty ticks.
    meter.Tick(963, 963);
    EXPECT_EQ(columns(1, QColor(0, 255, 0)).first, 33);
    for (int i = 1; i < 40; ++i) {
        meter.Tick(963, 963);
    }
    const QImage picture = meter.grab().toImage();
    picture.save(QString::fromStdString((sw::test::PictureOutputDir() / "level-meter.png").string()));
    // These are edge rows of the two bars. Green fills 99 columns ending at 98, so it starts at 0;
    // red fills 32 ending at 130, so it follows directly at 99.
    for (int row : {1, 8, 10, 17}) {
        EXPECT_EQ(columns(row, QColor(0, 255, 0)), std::pair(99, 98)) << row;
        EXPECT_EQ(columns(row, QColor(255, 0, 0)), std::pair(32, 130)) << row;
    }
    for (int row : {0, 9, 18}) {
        EXPECT_EQ(columns(row, Qt::black).first, 132) << row;
    }
}

TEST(SetupMenu, ChecksTheItemsOfTheEngineState) {
    TSetupMenu menu;
    // Joins the texts of all checked items, so a menu with two marks cannot pass for one with the
    // expected mark.
    const auto checked = [](QMenu* submenu) {
        QStringList texts;
        for (QAction* item : submenu->actions()) {
            if (item->isChecked()) {
                texts << item->text();
            }
        }
        return texts.join("|").toStdString();
    };
    // The values lie on both sides of the limits between items. The limits are not halfway: 38
    // already counts as 50ms, though 30ms is nearer, and 3599 still counts as 3sec. A negative
    // latency checks nothing.
    const std::vector<std::pair<int, const char*>> outputs{{14, "Shortest - 10ms"},
                                                           {15, "Ultra Short - 20ms"},
                                                           {37, "Very Short 2 - 30ms"},
                                                           {38, "Very Short - 50ms"},
                                                           {3599, "Very Long - 3sec"},
                                                           {3600, "Longest - 4sec"},
                                                           {-1, ""}};
    for (const auto& [ms, item] : outputs) {
        // The values are driver, output latency, input latency, output rate and input rate. Each
        // call has to clear the mark left by the one before.
        menu.Refresh({1, ms, 10, 48000, 22050});
        EXPECT_EQ(checked(menu.Latency1), item) << ms;
    }
    const std::vector<std::pair<int, const char*>> inputs{
        {101, "Shorter - 100ms"}, {102, "Medium - 150ms"}, {0, "Shortest - 10ms"}, {-5, ""}};
    for (const auto& [ms, item] : inputs) {
        menu.Refresh({0, 10, ms, 44100, 44100});
        EXPECT_EQ(checked(menu.Latency4), item) << ms;
    }
    menu.Refresh({1, 10, 10, 48000, 22050});
    EXPECT_EQ(checked(menu.Lowest1), "48000hz - DAT");
    EXPECT_EQ(checked(menu.InQuality1), "Medium - 22050hz");
    EXPECT_EQ(checked(menu.Driver1), "DirectX");
    EXPECT_TRUE(menu.Latency1->menuAction()->isVisible());

    // With ASIO chosen the rate and latency menus disappear for output and input alike, while the
    // driver menu keeps its mark.
    menu.Refresh({2, 10, 10, 44100, 44100});
    EXPECT_EQ(checked(menu.Driver1), "ASIO");
    for (QMenu* hidden : {menu.Lowest1, menu.Latency1, menu.InQuality1, menu.Latency4}) {
        EXPECT_FALSE(hidden->menuAction()->isVisible());
    }
}

TEST_F(ProgramTest, TheSetupMenuReadsAndSetsTheEngine) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    ASSERT_TRUE(frame.OpenFile(Wav("a.wav")));
    TSoundEngineClient* client = ConnectedEngineClient();
    ASSERT_NE(client, nullptr);
    TSetupState state = TSetupMenu::ReadState(client);
    EXPECT_EQ(state.OutputLatency, DSEGetOutputLatency(client));

    // A device without a format counts as 44100 Hz.
    TSPDeviceInfo* output = client->DeviceInfo->Output;
    const WAVEFORMATEX* format = output->Format;
    // The format is taken away for one read and put back at once, since the same client is used
    // again below.
    output->Format = nullptr;
    state = TSetupMenu::ReadState(client);
    output->Format = format;
    EXPECT_EQ(state.OutputRate, 44100);

    // The trigger changes the engine directly, which is why the driver can be read back at once.
    // The marks and the hidden menus are checked after RefreshMenus has read the new state.
    frame.SoundEngineSetup2->ASIO1->trigger();
    EXPECT_EQ(DSEGetDriverType(client), 2);
    frame.RefreshMenus();
    EXPECT_TRUE(frame.SoundEngineSetup2->ASIO1->isChecked());
    EXPECT_FALSE(frame.SoundEngineSetup2->Latency1->menuAction()->isVisible());
}

TEST_F(ProgramTest, F1InTheFrameAsksOnceForTheContentsPage) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    InstallHelpViewer(&frame);
    std::vector<std::string> opened;
    SetHelpViewerHandler({[&opened](const std::string& file) { opened.push_back(file); }});
    frame.show();
    // Qt runs a window's shortcuts while that window is active, so the frame is activated and
    // given the focus before the key is sent.
    QApplication::setActiveWindow(&frame);
    frame.setFocus();
    QTest::keyClick(&frame, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], gHelpFile);
    EXPECT_TRUE(gHelpFile.ends_with("/Help/Plovera.html"));
    EXPECT_TRUE(fs::exists(gHelpFile)) << gHelpFile;
    frame.Contents1->trigger();
    EXPECT_EQ(opened.size(), 2u);
    // The handler refers to the local list, so it must be removed before the test returns.
    SetHelpViewerHandler({});
}

TEST_F(ProgramTest, BothFramesShowTheirDocuments) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second);
        ASSERT_TRUE(Start(second));
        TAAForm_WaveEditorMainForm& frame = Frame();
        frame.show();
        ASSERT_TRUE(frame.OpenFile(Wav("first.wav")));
        ASSERT_TRUE(frame.OpenFile(Wav("second.wav")));
        frame.Cascade1->trigger();
        // Each build gets its own picture name, so the second round does not overwrite the picture
        // of the first.
        SavePicture(frame, second ? "main-frame-second-build" : "main-frame");
        EXPECT_EQ(frame.Wave1->actions().size(), 2);
        ExitProgram();
        FinalizeProgram();
        ForgetFolders();
    }
}

} // namespace
