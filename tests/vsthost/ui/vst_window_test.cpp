/*
 * Drives the plug-in window on a live X server and checks widgets, message texts and the log of
 * calls the test plug-in received. A variant string chooses how the test plug-in behaves, a
 * wrapper loads it, and the wrapper's ShowEditor brings up the window the tests find and act on.
 * Work posted by the window, the wrapper or another thread takes effect once Deliver has run, so
 * tests pump before they compare. The wrapper has to go before the theme is freed. The last part
 * hosts real plug-ins through the same wrapper and expects silence from them.
 */
#include "../vst_master_fixture.h"
#include "base/file_dialogs.h"
#include "base/ini_helpers.h"
#include "base/input_box.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "options/pc_keyboard_channel.h"
#include "platform/service_slot.h"
#include "support/gl_driver.h"
#include "support/lsp_plugins.h"
#include "support/xvfb_run.h"
#include "themes/sp_themes.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_state.h"
#include "themes/theme_popup_menu.h"
#include "themes/ui/theme_gui_window.h"
#include "vsthost/ui/vst_master_editor.h"
#include "vsthost/ui/vst_plugin_window.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

// The VST window needs a real X server: the plug-in's editor is another client's window inside
// it. Each case runs itself again under Xvfb with Qt on xcb.

// What the X server shows of the window, the plug-in's own editor window inside it included
// (Qt's own grab would leave the editor out: another client draws it).
void SavePicture(QWidget& window, const std::string& name) {
    window.repaint(); // what changed since the last paint, drawn before the server is asked
    const auto path = sw::test::PictureOutputDir() / (name + ".png");
    const QPixmap shown = window.screen()->grabWindow(window.winId());
    // A picture that can't be written is reported but doesn't end the test, so the checks after it
    // still run.
    EXPECT_TRUE(shown.save(QString::fromStdString(path.string()))) << path;
}

// Holds one wrapper and one variant at a time. The variant owns the call log, so a test may free
// the wrapper and still read which closing calls came.
class VstWindowTest : public VstMasterTest {
protected:
    // The theme must stand before a window is built, and the destructor takes the two theme parts
    // down in the reverse order.
    VstWindowTest() {
        InitSPThemes();
        InitSPThemeGUI();
        InstallVstPluginWindows();
    }
    ~VstWindowTest() override {
        // Freed by hand because members are destroyed only after this body, when the theme would
        // already be gone. The pumping that follows lets work the wrapper left behind run while
        // the theme still exists.
        wrapper.reset();
        Deliver();
        FreeSPThemeGUI();
        FreeSPThemes();
    }

    // Qt's events come first, then the program's own messages until a round handles none, so a
    // message posted by another message is handled as well. Qt events raised by those messages
    // wait for the next Deliver.
    static void Deliver() {
        QCoreApplication::processEvents();
        while (ProcessPostedMessages() != 0) {
        }
    }

    // Loads the test plug-in as the named variant and returns its shown window. Behaviours are
    // joined with a plus sign, as in "edit200+sizethread". The reference holds only as long as the
    // window does: freeing the wrapper, or opening another variant, ends it.
    TAForm_VSTPlugin& Open(const std::string& variant) {
        wrapper.reset();
        variant_.reset(); // before the next variant is set: its end clears the setting
        variant_ = std::make_unique<TestVstVariant>(variant);
        wrapper = Wrap();
        EXPECT_TRUE(wrapper->ShowEditor());
        auto* window = QApplication::topLevelWidgets().isEmpty() ? nullptr : FindWindow();
        EXPECT_NE(window, nullptr);
        // The X server maps a window in its own time. Positions, visibility and pictures mean
        // something only after it has been exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        Deliver();
        return *window;
    }

    // Gives the first top-level window of this type, or null. Hidden windows count too, so one
    // that is closed but not yet deleted can still be found.
    static TAForm_VSTPlugin* FindWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TAForm_VSTPlugin*>(widget)) {
                return window;
            }
        }
        return nullptr;
    }

    // Looks through the tools menu's direct entries for exactly this caption and returns null if
    // there is none. Entries of submenus are not searched; a caller takes the submenu's action
    // first and goes on from its menu().
    static QAction* Item(TAForm_VSTPlugin& window, const char* caption) {
        for (QAction* action : window.pmTools->actions()) {
            if (action->text() == caption) {
                return action;
            }
        }
        return nullptr;
    }

    // Compares whole log lines. A line holds the opcode, index, value and float argument of one
    // call, so "15 0 0 0" matches an editor close with all three arguments zero and nothing
    // longer.
    int Count(const std::string& call) const {
        const std::vector<std::string> calls = variant_->Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    // Declared first and so destroyed last, after the variant and the wrapper.
    TServiceSeamsSnapshot seams;
    std::unique_ptr<TestVstVariant> variant_;
    std::unique_ptr<TVSTPluginMaster> wrapper;
};

TEST_F(VstWindowTest, TheWindowFitsTheEditorBelowTheToolBar) {
    RUN_ON_XCB();
    // The expected sizes leave room for the whole editor on a screen this large. On a much smaller
    // one, scroll bars could appear and the numbers would not hold.
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080));
    struct Case {
        const char* Variant;
        int EditorWidth, EditorHeight, WindowWidth, FrameLeft;
    };
    // The narrow editor leaves the window at 378, with the frame centred: (378 - 200) / 2 = 89.
    // The wide one sets the window's width itself, so its frame starts at 0. Heights are 57 + 150
    // = 207 and 57 + 300 = 357.
    for (const Case& c : {Case{"edit200", 200, 150, 378, 89}, Case{"edit1000", 1000, 300, 1000, 0}}) {
        SCOPED_TRACE(c.Variant);
        TAForm_VSTPlugin& window = Open(c.Variant);
        EXPECT_EQ(window.width(), c.WindowWidth);
        EXPECT_EQ(window.height(), 57 + c.EditorHeight);
        // Mapped to the window because the frame's own position counts from its parent, not from
        // the window's corner.
        EXPECT_EQ(window.Frame->mapTo(&window, QPoint(0, 0)), QPoint(c.FrameLeft, 57));
        EXPECT_EQ(window.Frame->size(), QSize(c.EditorWidth, c.EditorHeight));
        EXPECT_FALSE(window.EditorScroll->verticalScrollBar()->isVisible() ||
                     window.EditorScroll->horizontalScrollBar()->isVisible())
            << "the whole editor shows";
        EXPECT_EQ(window.windowTitle().toStdString(), "VST: " + wrapper->DisplayName);
        SavePicture(window, std::string("vst_window_") + c.Variant);
        wrapper.reset();
    }
}

TEST_F(VstWindowTest, TheGenericPanelShowsTheFrameworkControls) {
    RUN_ON_XCB();
    TAForm_VSTPlugin& window = Open("edit200");
    int i = 0;
    // The jump from 4 to 10 shows that controls are placed by their turn and not by parameter
    // number: parameter 4 is at 8 + 50 * 4 = 208 and parameter 10 comes next, at 258.
    for (int param : {0, 1, 2, 3, 4, 10}) {
        SCOPED_TRACE(param);
        TSPThemeGUIControl* control = window.GenericPanel->FindControl(param);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Left, 8 + 50 * i++);
        EXPECT_EQ(control->Top, 16);
    }
}

TEST_F(VstWindowTest, ASizeAskedFromThePluginsThreadIsAppliedOnTheWindowThread) {
    RUN_ON_XCB();
    // The editor starts at 200 x 150, and the plug-in asks for 500 x 300 from a thread of its own
    // at a moment the test can't know.
    TAForm_VSTPlugin& window = Open("edit200+sizethread");
    // The wait pumps on each try, because the request is carried out by the window's thread and
    // this test is running on it. After five seconds the frame's actual size is reported.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            Deliver();
            return window.Frame->size() == QSize(500, 300);
        },
        5000))
        << "the frame is " << window.Frame->width() << " x " << window.Frame->height();
    // 500 is above the 378 a narrow editor gets, so here the window is as wide as the editor.
    EXPECT_EQ(window.width(), 500);
}

TEST_F(VstWindowTest, ASizeAskedInsideEditOpenIsAppliedAfterwards) {
    RUN_ON_XCB();
    // The request arrives while ShowEditor is still inside the plug-in's open call, before the
    // opening is finished. It has to survive until then and not be overwritten by the first size
    // of 200 x 150.
    TAForm_VSTPlugin& window = Open("edit200+sizeinopen");
    Deliver();
    EXPECT_EQ(window.Frame->size(), QSize(500, 300));
}

TEST_F(VstWindowTest, SteppingBeforeTheFirstProgramSelectsTheLast) {
    RUN_ON_XCB();
    TAForm_VSTPlugin& window = Open("edit200");
    // Puts the selector on the first program, so that one step back has to wrap round. With four
    // programs, index 0 would go to index 3.
    window.cmbxPatches->SetItemIndex(0);
    QTest::mouseClick(window.QuickButton2, Qt::LeftButton);
    EXPECT_EQ(window.cmbxPatches->ItemIndex(), window.cmbxPatches->Items().size() - 1);
}

TEST_F(VstWindowTest, ClosingClosesTheEditorOnceAndTellsTheDocumentOnce) {
    RUN_ON_XCB();
    TAForm_VSTPlugin& window = Open("edit200");
    int told = 0;
    // The callback holds a reference to the local counter, which outlives the wrapper freed at the
    // end of the test.
    wrapper->NotifyCallback = [&](TDSPPLuginX&) { ++told; };
    window.close();
    Deliver();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Count("15 0 0 0"), 1);
    EXPECT_FALSE(wrapper->Host->EditorShown());
    // Freeing the effect must find its editor already closed. A second close call from here would
    // raise the count to 2.
    wrapper.reset();
    EXPECT_EQ(Count("15 0 0 0"), 1);
}

// A window deletes itself from the event loop after it closed, and the document may free its
// effect before that: the editor is still closed before the plug-in, and only once.
TEST_F(VstWindowTest, AnEffectFreedBeforeItsClosedWindowGoesClosesTheEditorFirst) {
    RUN_ON_XCB();
    // The pointer turns null by itself when the window is destroyed, which is how the test sees
    // who deleted it and when.
    QPointer<TAForm_VSTPlugin> window(&Open("edit200"));
    window->close();
    // Only the program's messages are drained. Deliver would run Qt's events too, and the case
    // needs a window that is closed but still there.
    ProcessPostedMessages();
    ASSERT_FALSE(window.isNull()) << "the window waits for the event loop";
    wrapper.reset();
    // The wrapper takes the waiting window with it, without the event loop's help.
    EXPECT_TRUE(window.isNull());
    // Runs whatever deferred delete is still queued, so that a further close caused by it would be
    // in the log read next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::vector<std::string> calls = variant_->Calls();
    // If the editor was never closed this is end(), which does not lie before the plug-in's close,
    // so the order check fails as well.
    const auto editorClosed = std::find(calls.begin(), calls.end(), "15 0 0 0");
    const auto pluginClosed = std::find(calls.begin(), calls.end(), "1 0 0 0");
    EXPECT_EQ(Count("15 0 0 0"), 1);
    ASSERT_NE(pluginClosed, calls.end());
    EXPECT_LT(editorClosed, pluginClosed);
}

TEST_F(VstWindowTest, StayOnTopTellsWhenItAppliesAndADocumentsEffectHidesIt) {
    RUN_ON_XCB();
    TAForm_VSTPlugin& window = Open("edit200");
    QMenu* stayOnTop = nullptr;
    for (QAction* action : window.pmTools->actions()) {
        if (action->text() == "Stay On Top") {
            stayOnTop = action->menu();
            EXPECT_TRUE(action->isVisible());
        }
    }
    ASSERT_NE(stayOnTop, nullptr);
    // The third entry has index 2, and that index is what the wrapper stores as its choice.
    stayOnTop->actions()[2]->trigger(); // "No"
    EXPECT_EQ(wrapper->StayOnTop, 2);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Close and re-open the panel for this change to take effect."});
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);

    variant_.reset();
    wrapper.reset();
    variant_ = std::make_unique<TestVstVariant>("edit200");
    wrapper = Wrap();
    // Set before ShowEditor, so the window already comes up as a document's: on top from the
    // start, and without the menu entry for choosing it.
    wrapper->HostedByDocument = true;
    ASSERT_TRUE(wrapper->ShowEditor());
    TAForm_VSTPlugin* document = FindWindow();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->windowFlags() & Qt::WindowStaysOnTopHint);
    for (QAction* action : document->pmTools->actions()) {
        const QString text = action->text();
        if (text == "Stay On Top" || text == "Controllers..." || text == "Scale Parameter" ||
            text == "PC Keyboard Map" || text == "Play Keyboard") {
            EXPECT_FALSE(action->isVisible()) << text.toStdString();
        }
        // The bank commands remain for a document's effect; what is hidden above concerns the
        // keyboard, the parameters and the window's place.
        if (text == "Recover Bank..." || text == "Load Bank") {
            EXPECT_TRUE(action->isVisible()) << text.toStdString();
        }
    }
}

// Keys of the PC-keyboard map typed in the window play the plug-in on the channel chosen in the
// tools menu; the choice is kept for the run and written to the settings, which are not read back.
TEST_F(VstWindowTest, KeysPlayThePluginOnTheChannelChosenInTheMenu) {
    RUN_ON_XCB();
    // A settings file of the test's own, which can be read back from disk to see what the menu
    // wrote.
    const std::string file = (sw::test::ScratchDir() / "Plovera_D.ini").string();
    OpenGlobalIni(file);
    TAForm_VSTPlugin& window = Open("edit200");
    QMenu* channels = Item(window, "PC Keyboard Channel")->menu();
    ASSERT_EQ(channels->actions().size(), 16);
    // Channels are counted from zero inside: the entry shown as "5" is index 4, is stored as 4,
    // and becomes the low digit of the MIDI status bytes below.
    channels->actions()[4]->trigger(); // "5"
    EXPECT_EQ(PCKeyboardChannel(), 4);
    // Read through a separate object, so the value must have reached the file. The -1 would show
    // that it is missing.
    EXPECT_EQ(TIniFile(file).ReadInteger("KEYBOARD", "CHANNEL", -1), 4);
    // Changes the file behind the program's back. Refreshing the menu must still tick the channel
    // in use, 4, and not the 9 now in the file.
    IniWriteInteger("KEYBOARD", "CHANNEL", 9);
    window.pmTools->aboutToShow();
    EXPECT_TRUE(channels->actions()[4]->isChecked());
    EXPECT_FALSE(channels->actions()[9]->isChecked());

    // Remembers how much was queued already, so that only the messages of this key press are
    // compared.
    const int before = wrapper->Host->MidiQueue().Queued();
    QTest::keyPress(window.cmbxPatches, Qt::Key_Z);
    QTest::keyRelease(window.cmbxPatches, Qt::Key_Z);
    wrapper->FlushMidiEvents();
    // The host ends a key before it starts it again.
    EXPECT_EQ(QueuedMessages(*wrapper, before),
              (std::vector<std::string>{"84 3C 00", "94 3C 64", "84 3C 00"}));

    // "Play Keyboard" is the hidden box's setting: off, keys play nothing.
    Item(window, "Play Keyboard")->trigger();
    EXPECT_FALSE(window.cbxPCKeyboard->isChecked());
    // The default is true, so a false can only come from the file.
    EXPECT_FALSE(TIniFile(file).ReadBool("SYNTH", "VSTPCKEYBOARD", true));
    const int after = wrapper->Host->MidiQueue().Queued();
    QTest::keyClick(window.cmbxPatches, Qt::Key_Z);
    // Flushed before counting, so a key still waiting in the wrapper would show up in the queue.
    wrapper->FlushMidiEvents();
    EXPECT_EQ(wrapper->Host->MidiQueue().Queued(), after);
    // The channel does not belong to the wrapper, so it is put back by hand.
    SetPCKeyboardChannel(0);
    CloseGlobalIni();
}

// A program chosen or renamed elsewhere shows in the selector at once, not when the user next
// opens it.
TEST_F(VstWindowTest, ProgramChangesAndRenamesReachTheSelectorAtOnce) {
    RUN_ON_XCB();
    TAForm_VSTPlugin& window = Open("edit200");
    wrapper->SetProgram(2);
    Deliver();
    EXPECT_EQ(window.cmbxPatches->ItemIndex(), 2);
    // Stands in for the user: the handler types "Lead" and accepts, so the rename command returns
    // at once instead of waiting on a dialog. The earlier handler is put back right after the
    // command.
    const InputBoxHandler previous =
        SetInputBoxHandler({[](const std::string&, const std::string&, std::string& text) {
            text = "Lead";
            return true;
        }});
    for (QAction* action : window.pmTools->actions()) {
        if (action->text() == "Rename Preset") {
            action->trigger();
        }
    }
    SetInputBoxHandler(previous);
    Deliver();
    ASSERT_GT(window.cmbxPatches->Items().size(), 2);
    // The selector shows the program's index, a dash and the name, while the wrapper keeps the
    // bare name, "Lead".
    EXPECT_EQ(window.cmbxPatches->Items()[2].toStdString(), "2-Lead");
    EXPECT_EQ(window.cmbxPatches->Text().toStdString(), "2-Lead");
    EXPECT_EQ(window.cmbxPatches->ItemIndex(), 2);
    EXPECT_EQ(wrapper->GetProgramName(2), "Lead");
    SavePicture(window, "vst_window_program_renamed");
}

// The effect's own menu offers the plug-in's editor first when there is one.
TEST_F(VstWindowTest, TheEffectMenuShowsThePluginsEditor) {
    RUN_ON_XCB();
    variant_ = std::make_unique<TestVstVariant>("edit200");
    wrapper = Wrap();
    TThemeMenuItem menu;
    // The builder is a temporary and gone by the next line, so the click handler it leaves in the
    // menu may not depend on it.
    TVstMasterEditor(*wrapper).BuildPluginMenu(menu, 0);
    ASSERT_FALSE(menu.Items.empty());
    TThemeMenuItem& show = *menu.Items.front();
    EXPECT_EQ(show.Caption, "Show VST Editor for " + wrapper->DisplayName);
    show.OnClick(show);
    TAForm_VSTPlugin* window = FindWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(wrapper->Host->EditorShown());
    SavePicture(*window, "vst_window_from_effect_menu");

    wrapper.reset();
    // The first variant ends before the next one is made, since its end clears the setting the
    // next one relies on.
    variant_.reset();
    variant_ = std::make_unique<TestVstVariant>("noeditor");
    wrapper = Wrap();
    TThemeMenuItem plain;
    TVstMasterEditor(*wrapper).BuildPluginMenu(plain, 0);
    ASSERT_FALSE(plain.Items.empty());
    // Searching backwards from position 0 can match only at the start, so npos means the caption
    // doesn't begin with these words.
    EXPECT_EQ(plain.Items.front()->Caption.rfind("Show VST Editor", 0), std::string::npos);
}

// Returns the file's bytes unchanged. An empty file and one that can't be opened both give an
// empty string.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces what the file held. The stream is a temporary, so the file is written out and closed
// when the statement ends and can be loaded straight away.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A file of the plug-in saved under another plug-in's identifier (the big-endian fxID at 16).
std::string UnderAnotherIdentifier(std::string bytes) {
    // Four bytes replace four, so the length and all later offsets stay as they were. The input
    // needs at least 16 bytes, or replace throws.
    return bytes.replace(16, 4, "Othr");
}

TEST_F(VstWindowTest, ForeignFilesChangeNothingWhileRecoverBankReadsAnOldBank) {
    RUN_ON_XCB();
    TAForm_VSTPlugin& window = Open("edit200+params8+chunks");
    const std::filesystem::path folder = sw::test::ScratchDir();
    // The files are saved with 0.25, and each case starts from 0.75. Afterwards 0.75 means nothing
    // was loaded, and 0.25 means the file was.
    wrapper->SetParamNormalized(15, 0.25f);
    wrapper->SaveBankToFile(folder / "own.fxb");
    wrapper->SaveProgramFile(folder / "own.fxp");
    const std::string bank = ReadBytes(folder / "own.fxb");
    const std::string program = ReadBytes(folder / "own.fxp");
    WriteBytes(folder / "other.fxb", UnderAnotherIdentifier(bank));
    WriteBytes(folder / "other.fxp", UnderAnotherIdentifier(program));
    WriteBytes(folder / "empty.fxb", "");
    // Forty bytes still include the plug-in's own identifier at 16 to 19, so the missing rest is
    // the only thing wrong with this file.
    WriteBytes(folder / "cut.fxp", program.substr(0, 40));
    // Old versions wrote four bytes between the bank's header and its chunk, under the identifier
    // they had then.
    WriteBytes(folder / "old.fxb", UnderAnotherIdentifier(bank).insert(160, 4, '\0'));

    struct Case {
        const char* Command;
        const char* File;
        float Value;  // parameter 15 afterwards
        bool Message; // a message tells why nothing was loaded
    };
    for (const Case& c :
         {Case{"Load Bank", "other.fxb", 0.75f, true}, Case{"Load Preset", "other.fxp", 0.75f, true},
          Case{"Load Bank", "empty.fxb", 0.75f, true}, Case{"Load Preset", "cut.fxp", 0.75f, true},
          Case{"Recover Bank...", "old.fxb", 0.25f, false}}) {
        SCOPED_TRACE(std::string(c.Command) + " " + c.File);
        wrapper->SetParamNormalized(15, 0.75f);
        const QStringList programs = window.cmbxPatches->Items();
        // Emptied for each case, so the texts compared below come from this command alone.
        messages.boxes.clear();
        std::vector<std::string> asked;
        // Answers the file dialog with the case's file and notes the title asked for. It refers to
        // locals of this round, so the earlier handler must be back before the round ends.
        const FileDialogHandler previous =
            SetFileDialogHandler({[&](const FileDialogRequest& request, std::string& chosen) {
                                      asked.push_back(request.Title);
                                      chosen = (folder / c.File).string();
                                      return true;
                                  },
                                  {}});
        QAction* command = Item(window, c.Command);
        ASSERT_NE(command, nullptr);
        command->trigger();
        Deliver();
        SetFileDialogHandler(previous);

        EXPECT_EQ(asked.size(), 1u);
        EXPECT_FLOAT_EQ(wrapper->GetParamNormalized(15), c.Value);
        // The command must work on the window in place; closing it and opening another would give
        // a different address.
        EXPECT_EQ(FindWindow(), &window);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.cmbxPatches->Items(), programs);
        const std::vector<std::string> texts = messages.Texts();
        if (c.Message) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].rfind("Invalid ", 0), 0u) << texts[0];
        } else {
            // Recovery is not silent even when it works: this explanation is its one message, and
            // it does not stand for a refusal.
            EXPECT_EQ(texts,
                      std::vector<std::string>{
                          "Previous Plovera had bug when saving banks. It does'nt affect VST saved in "
                          "project or Quendar VST plugins.\r\n\r\nThis command will recover .fxb banks you "
                          "saved from your non-Quendar VST's using Plovera. Use this command only for fxb "
                          "saved with Plovera 1.69 or previous versions."});
            EXPECT_EQ(asked, std::vector<std::string>{"Open Bank"});
        }
    }
}

// The document's idle tick through the wrapper and the blocks a playing document runs both idle
// the shown editor, however often they come.
TEST_F(VstWindowTest, TheWrappersIdleAndPlayingIdleTheEditorAtMostEvery200Ms) {
    RUN_ON_XCB();
    struct Case {
        const char* name;
        std::function<void(TVSTPluginMaster&)> tick;
    };
    for (const Case& c :
         {Case{"idle", [](TVSTPluginMaster& w) { w.Idle(); }},
          Case{"blocks", [](TVSTPluginMaster& w) { w.Host->Process(TVstProcessMode::Live); }}}) {
        SCOPED_TRACE(c.name);
        variant_.reset();
        variant_ = std::make_unique<TestVstVariant>("pass");
        wrapper = Wrap();
        ASSERT_TRUE(wrapper->ShowWindow()) << "the plug-in's own editor";
        ASSERT_NE(FindWindow(), nullptr);
        // The plug-in's own editor has its own window type, found by FindWindow, and leaves this
        // pointer unset.
        EXPECT_EQ(wrapper->Window, nullptr) << "no window of the framework's";
        Deliver();
        // Past the gaps the editor's opening set.
        QTest::qWait(1100);
        // Drops the idles logged during opening and waiting, so only those caused by the ticks are
        // counted.
        variant_->Clear();
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 700) {
            c.tick(*wrapper);
            Deliver();
            QTest::qWait(10);
        }
        const int idles = Count("19 0 0 0");
        EXPECT_GE(idles, 1);
        // At 700 ms the limit is 700 / 200 + 1 = 4 in whole numbers; the extra one allows for an
        // idle right at the start. The time is read again here, so a slow machine raises the limit
        // instead of failing the test.
        EXPECT_LE(idles, elapsed.elapsed() / 200 + 1);
        wrapper.reset();
        Deliver();
    }
}

// Real plug-ins that check the order of a host's calls say so on the program's output when the
// order is wrong: hosted as the program hosts them, through load, processing, program changes,
// their own editor and unload, they print nothing at all.

// What this process writes to its standard output and error while it lives, in a file instead.
class CapturedOutput {
public:
    CapturedOutput() : file_(sw::test::ScratchDir() / "plugin-output.txt") {
        // Text printed earlier but still buffered goes to the old output and is not taken for the
        // plug-in's.
        std::fflush(nullptr);
        savedOut_ = dup(STDOUT_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        std::FILE* file = std::fopen(file_.c_str(), "w");
        // Both descriptors share one open file and so one write position: output and error text
        // follow each other and do not overwrite. The fclose below ends only the stream's own
        // descriptor.
        dup2(fileno(file), STDOUT_FILENO);
        dup2(fileno(file), STDERR_FILENO);
        std::fclose(file);
    }
    ~CapturedOutput() { Restore(); }
    // A copy would restore and close the same saved descriptors a second time.
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Ends the capture before reading, so whatever is printed after this call goes to the real
    // output again.
    std::string Text() {
        Restore();
        std::ifstream in(file_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void Restore() {
        // A negative descriptor means the outputs are already back, which lets the destructor
        // follow Text without doing anything.
        if (savedOut_ < 0)
            return;
        // Pushes buffered text into the file while the redirection still holds; later it would
        // come out on the real output and be missed.
        std::fflush(nullptr);
        dup2(savedOut_, STDOUT_FILENO);
        dup2(savedErr_, STDERR_FILENO);
        close(savedOut_);
        close(savedErr_);
        savedOut_ = savedErr_ = -1;
    }

    std::filesystem::path file_;
    int savedOut_ = -1, savedErr_ = -1;
};

class QuietRealPluginTest : public VstWindowTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Load, a second of noise in 1 ms blocks, every program (at most 8), the editor opened, idled
    // and closed, unload.
    static void Host(const std::string& library) {
        // The wrapper is local, so the plug-in is unloaded on every way out of this function. A
        // failed ASSERT leaves only this function, and the caller still collects the output.
        auto master = Wrap(library);
        ASSERT_TRUE(master->Host->Loaded()) << master->Host->FailureReason();
        TVSTPlugin& host = *master->Host;
        TDSPContext context;
        SetupDSPContext(context, 48000, 48);
        host.SetAudioFormat({2, 48000, 32}, context);
        unsigned noise = 1;
        for (int block = 0; block < 1000; ++block) {
            for (int c = 0; c < host.InputCount(); ++c)
                for (int i = 0; i < host.BlockLength(); ++i) {
                    // Unsigned arithmetic wraps, and the start value is fixed, so each run feeds
                    // the same noise.
                    noise = noise * 1664525u + 1013904223u;
                    // The upper 24 bits fit a float exactly and give values from -0.5 to just
                    // below 0.5. The first step from 1 gives 1015568748, shifted 3967065, which
                    // becomes about -0.264.
                    host.Inputs()[c][i] = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
                }
            host.Process(TVstProcessMode::Offline);
        }
        for (int program = 0; program < std::min(host.Effect()->numPrograms, 8); ++program)
            EXPECT_TRUE(host.ChangeProgram(program));
        ASSERT_TRUE(master->ShowEditor());
        TAForm_VSTPlugin* window = FindWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QElapsedTimer idled;
        idled.start();
        while (idled.elapsed() < 1000) {
            host.RequestIdle();
            Deliver();
            QTest::qWait(50);
        }
        // Closed while the plug-in is still loaded, so the editor's end comes ahead of the unload.
        window->close();
        Deliver();
        EXPECT_FALSE(host.EditorShown());
    }
};

TEST_P(QuietRealPluginTest, PrintsNothingFromLoadToUnload) {
    // Checked first, so a machine without the plug-in skips the case without starting an X server.
    if (!std::filesystem::exists(GetParam()))
        GTEST_SKIP() << "scripts/setup installs lsp-plugins-vst and dragonfly-reverb-vst";
    RUN_ON_XCB();
    // Both come before the capture begins, so nothing they print is counted against the plug-in.
    ASSERT_EQ(sw::test::KeepLspCoreLoaded(), "");
    ASSERT_EQ(sw::test::KeepGlDriverLoaded(), "");
    std::string output;
    {
        CapturedOutput captured;
        Host(GetParam());
        // Work left over from the unload still runs inside the capture, and what it prints counts
        // too.
        Deliver();
        output = captured.Text();
    }
    EXPECT_EQ(output, "");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(DebianPlugins, QuietRealPluginTest,
                         ::testing::Values(sw::test::kLspPluginsDir + "/para-equalizer-x16-stereo.so",
                                           sw::test::kLspPluginsDir + "/compressor-stereo.so",
                                           "/usr/lib/lxvst/DragonflyRoomReverb-vst.so",
                                           "/usr/lib/lxvst/DragonflyHallReverb-vst.so",
                                           "/usr/lib/lxvst/DragonflyPlateReverb-vst.so",
                                           "/usr/lib/lxvst/DragonflyEarlyReflections-vst.so"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "compressor-stereo.so" becomes "compressor_stereo". The cast below
                             // keeps negative char values away from isalnum.
                             std::string name = std::filesystem::path(info.param).stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
