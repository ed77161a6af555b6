/*
 * Builds a document's menus and checks which entries appear, whether they are enabled, and what
 * triggering them does to the document or the stored options. A builder fills a QMenu from the
 * state at that moment, so the tests change the state first and then build into a new or cleared
 * menu. Recursive helpers turn a menu into one action, a flat list or a list of captions to
 * compare. The effects tests run on scripted effects, whose log tells what was loaded and shown.
 */
#include "document/ui/document_menus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../float_document.h"
#include "../scripted_effect.h"
#include "base/audio_files_history.h"
#include "document/edit_commands.h"
#include "options/fx_options.h"
#include "plugin/effect_modules.h"

namespace {

// Shows the menu for real and lets Qt handle the pending events before grabbing it, so that the
// picture is taken of a menu that is laid out; it is hidden again so that it does not stay open
// over the rest of the test.
void SavePicture(QMenu& menu, const char* name) {
    menu.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    menu.grab().save(QString::fromStdString((sw::test::PictureOutputDir() / name).string()));
    menu.hide();
}

// Depth-first search in menu order that returns the first exact match, or null. A submenu's own
// caption is compared before its contents, so "Delay" yields the family submenu and not the effect
// of that name inside it.
QAction* Find(const QMenu& menu, const QString& caption) {
    for (QAction* action : menu.actions()) {
        if (action->text() == caption) {
            return action;
        }
        if (action->menu() != nullptr) {
            if (QAction* inner = Find(*action->menu(), caption)) {
                return inner;
            }
        }
    }
    return nullptr;
}

// Every clickable item, submenus included.
std::vector<QAction*> Items(const QMenu& menu) {
    std::vector<QAction*> items;
    for (QAction* action : menu.actions()) {
        // The action that opens a submenu is replaced by the submenu's items and is not listed
        // itself, so a check on submenu entries has to look them up separately.
        if (action->menu() != nullptr) {
            const auto inner = Items(*action->menu());
            items.insert(items.end(), inner.begin(), inner.end());
        } else if (!action->isSeparator()) {
            items.push_back(action);
        }
    }
    return items;
}

using DocumentMenusTest = FloatDocumentTest;

TEST_F(DocumentMenusTest, EditMenuShowsTheUndoStepsAndTheirShortcuts) {
    auto document = OpenFloats(Ramp(1000));
    document->SetLoop(0, 100);
    // Three edits make three undo steps, the number that the "Clear Undos ( 3 )" caption has to
    // show.
    for (int i = 0; i < 3; ++i) {
        TEditCommands(*document).InvertCommand();
    }
    QMenu menu;
    BuildEditMenu(menu, *document);
    SavePicture(menu, "edit_menu.png");
    QAction* undo = Find(menu, "Undo Invert");
    ASSERT_NE(nullptr, undo);
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Z), undo->shortcut());
    EXPECT_TRUE(undo->isEnabled());
    // The Redo entry is present even with nothing to redo; it is merely disabled, so Find may be
    // dereferenced here.
    EXPECT_FALSE(Find(menu, "Redo")->isEnabled());
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_A), Find(menu, "Redo")->shortcut());
    ASSERT_NE(nullptr, Find(menu, "Clear Undos ( 3 )"));
    // While single steps can be undone, Ctrl+Z belongs to the Undo entry and this one has no
    // shortcut. With audio undo switched off below, the step entries go and Ctrl+Z passes to it.
    EXPECT_TRUE(Find(menu, "Undo All/Revert")->shortcut().isEmpty());
    EXPECT_EQ(1340, HelpContextOf(*Find(menu, "Cut")));
    EXPECT_EQ("Cut selected region to clipboard", Find(menu, "Cut")->statusTip());

    gWaveOptions->AudioUndoEnabled = false;
    // A second menu is needed because the first keeps the items it was built with.
    QMenu plain;
    BuildEditMenu(plain, *document);
    EXPECT_EQ(nullptr, Find(plain, "Undo Invert"));
    EXPECT_EQ(nullptr, Find(plain, "Redo"));
    EXPECT_EQ(nullptr, Find(plain, "Clear Undos ( 3 )"));
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Z), Find(plain, "Undo All/Revert")->shortcut());
}

// Cut and Delete with nothing selected leave nothing to undo.
TEST_F(DocumentMenusTest, CutAndDeleteOfAnEmptySelectionLeaveNothingToUndo) {
    auto document = OpenFloats(Ramp(1000));
    // Start and end are equal, so the selection holds no frames.
    document->SetLoop(500, 500);
    document->DeleteRequest();
    document->CutRequest();
    // Lets whatever the two requests posted run first; otherwise the menu could look right just
    // because nothing had happened yet.
    ProcessPostedMessages();
    QMenu menu;
    BuildEditMenu(menu, *document);
    EXPECT_EQ(nullptr, Find(menu, "Undo Delete"));
    EXPECT_EQ(nullptr, Find(menu, "Undo Cut"));
    ASSERT_NE(nullptr, Find(menu, "Nothing to undo"));
    EXPECT_FALSE(Find(menu, "Nothing to undo")->isEnabled());
    EXPECT_NE(nullptr, Find(menu, "Clear Undos ( 0 )"));
    EXPECT_FALSE(document->Modified);
}

// A file edited in place offers to leave for an offline copy; a copy that is already 32-bit
// floats has no 32-bit mode to go to.
TEST_F(DocumentMenusTest, EditMenuOffersTheEditModesThatChangeSomething) {
    // The field direct is both the option to set and the edit mode expected after opening; the
    // last three say whether the matching menu item must be present.
    struct Case {
        const char* name;
        bool direct;
        WAVEFORMATEX format;
        bool revert;
        bool offline;
        bool offline32;
    };
    // A copy can be reverted, a file edited in place cannot. The last case is offered the 32-bit
    // mode although its samples are floats already, because leaving the file for a copy is a
    // change in itself.
    const Case cases[] = {
        {"float copy", false, Format(1, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), true, false, false},
        {"16-bit copy", false, Format(1, 44100, 16), true, false, true},
        {"in place", true, Format(1, 44100, 16), false, true, true},
        {"float in place", true, Format(1, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gWaveOptions->PCMDirect = c.direct;
        // 400 bytes are whole frames in both formats: 200 of mono 16-bit or 100 of mono float.
        std::vector<uint8_t> data(400, 0);
        auto document = Open(WriteWav("m.wav", c.format, data));
        // Stops here if the file did not open in the intended mode, since the expectations below
        // would then belong to another case.
        ASSERT_EQ(c.direct, document->Info->DirectEdit);
        QMenu menu;
        BuildEditMenu(menu, *document);
        EXPECT_EQ(c.revert, Find(menu, "Undo All/Revert") != nullptr);
        EXPECT_EQ(c.offline, Find(menu, "Force Offline Edit Mode") != nullptr);
        EXPECT_EQ(c.offline32, Find(menu, "Force Offline 32 Bit Edit Mode") != nullptr);
        if (c.direct) {
            EXPECT_EQ("Edits the file offline in a copy of the file",
                      Find(menu, "Force Offline Edit Mode")->statusTip().toStdString());
            EXPECT_TRUE(Find(menu, "Force Offline Edit Mode")->isEnabled());
        }
        if (c.offline32) {
            EXPECT_EQ("Edits the file offline in a 32 bit copy of the file",
                      Find(menu, "Force Offline 32 Bit Edit Mode")->statusTip().toStdString());
        }
    }

    gWaveOptions->PCMDirect = true;
    // Makes the offline copy 16-bit, as checked after the trigger. A 16-bit copy would be offered
    // the 32-bit mode, so its absence from the last menu comes from playing.
    gWaveOptions->OfflineBits = 16;
    auto document = Open(WriteWav("d.wav", Format(2, 44100, 16), Pcm16(100, 2)));
    QMenu menu;
    BuildEditMenu(menu, *document);
    SavePicture(menu, "edit_menu_in_place.png");
    // Answers yes to a confirmation, so that the mode change can go through.
    answerYes = true;
    Find(menu, "Force Offline Edit Mode")->trigger();
    EXPECT_FALSE(document->Info->DirectEdit);
    EXPECT_EQ(16, document->Info->WorkFormat.wBitsPerSample);
    document->SetPlaying(true);
    QMenu playing;
    BuildEditMenu(playing, *document);
    EXPECT_EQ(nullptr, Find(playing, "Force Offline 32 Bit Edit Mode"))
        << "it is added only when it can be used";
}

TEST_F(DocumentMenusTest, NothingCanBeEditedWhilePlaying) {
    auto document = OpenFloats(Ramp(1000));
    document->SetLoop(0, 100);
    // Leaves an undo step, and the selection above gives the edit items something to work on, so
    // that playing is what disables them.
    TEditCommands(*document).InvertCommand();
    document->SetPlaying(true);
    // The three builders share one signature, so they can be run through a list of function
    // pointers, each into a menu of its own.
    for (auto build : {&BuildEditMenu, &BuildVolumeMenu, &BuildLoopMenu}) {
        QMenu menu;
        build(menu, *document);
        for (QAction* item : Items(menu)) {
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        }
    }
    // The counterpart with the same selection: once playing stops, each volume item is enabled
    // again.
    document->SetPlaying(false);
    QMenu volume;
    BuildVolumeMenu(volume, *document);
    for (QAction* item : Items(volume)) {
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    }
    SavePicture(volume, "volume_menu.png");
    QMenu loop;
    BuildLoopMenu(loop, *document);
    SavePicture(loop, "loop_menu.png");
    EXPECT_EQ(1334, HelpContextOf(*Find(loop, "Save sample loop")));
}

TEST_F(DocumentMenusTest, OptionsMenuChecksTheCurrentChoicesAndStoresTheUndoLimit) {
    auto document = OpenFloats(Ramp(100));
    document->SetPlayMode(3);
    QMenu menu;
    BuildOptionsMenu(menu, *document);
    SavePicture(menu, "options_menu.png");
    const QMenu* playback = Find(menu, "Playback")->menu();
    // Counting the checked items shows that the choice is exclusive; the next check then tells
    // that the single one is the ping-pong mode set above as 3.
    int checked = 0;
    for (QAction* item : playback->actions()) {
        checked += item->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(1, checked);
    EXPECT_TRUE(Find(menu, "Loop Ping-Pong")->isChecked());
    Find(menu, "Loop Once")->trigger();
    EXPECT_EQ(1, document->PlayMode);

    struct Case {
        const char* text;
        int32_t stored;
    };
    // The cases run in order on one stored option. "1" is raised to 2 and "99" is lowered to 50;
    // "abc" then gives 2, which shows that unreadable text does not keep the 50 stored before it.
    for (const Case& c : {Case{"1", 2}, Case{"99", 50}, Case{"abc", 2}}) {
        QMenu options;
        BuildOptionsMenu(options, *document);
        answers = {c.text};
        // The caption carries the current limit, so it is put together anew for each case: after
        // "1" the item to find reads "Audio Undo Limit ( 2 )". That is also why the menu is
        // rebuilt in each round.
        const std::string caption =
            "Audio Undo Limit ( " + std::to_string(gWaveOptions->AudioUndoLimit) + " )";
        Find(options, QString::fromStdString(caption))->trigger();
        EXPECT_EQ(c.stored, gWaveOptions->AudioUndoLimit);
    }
    // Index 1 is the second entry, and choosing it stores 2.
    Find(menu, "Record Mode")->menu()->actions()[1]->trigger();
    EXPECT_EQ(2, gWaveOptions->RecordMode);
}

TEST_F(DocumentMenusTest, ItemsRunByMouseAndByShortcut) {
    // Inverting only flips signs, so the floats can be compared exactly; the last one becomes a
    // negative zero at most, which still equals 0.0f.
    auto document = OpenFloats({0.25f, -0.5f, 0.125f, 0.0f});
    document->SetLoop(0, 4);
    // The menus hang in a real window because a shortcut is delivered through the window that has
    // the focus.
    QMainWindow window;
    QMenu* volume = window.menuBar()->addMenu("Volume");
    BuildVolumeMenu(*volume, *document);
    QMenu* edit = window.menuBar()->addMenu("Edit");
    BuildEditMenu(*edit, *document);
    window.show();
    window.activateWindow();
    // Without an active window the key press further down would not reach the shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    volume->popup(QPoint(0, 0));
    // The popup above must come first: the item's rectangle is taken from the menu's layout, and
    // the click goes to its centre.
    QTest::mouseClick(volume, Qt::LeftButton, {}, volume->actionGeometry(Find(*volume, "Invert")).center());
    EXPECT_EQ((std::vector<float>{-0.25f, 0.5f, -0.125f, 0.0f}), Floats(*document));

    // This menu was built before the invert and has no step to undo; rebuilding it gives Ctrl+Z to
    // the new Undo entry.
    edit->clear();
    BuildEditMenu(*edit, *document);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    ProcessPostedMessages();
    EXPECT_EQ((std::vector<float>{0.25f, -0.5f, 0.125f, 0.0f}), Floats(*document));
    // The single step is undone, so no step is current any more.
    EXPECT_EQ(-1, document->UndoManager->Current);
}

// Lists one level in menu order, with "-" for a separator. Submenus are not entered, and hidden
// entries are listed too.
std::vector<std::string> Captions(const QMenu& menu) {
    std::vector<std::string> captions;
    for (QAction* action : menu.actions()) {
        captions.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return captions;
}

// Starts each test with an empty plugin history and no saved presets, and with scripted effects in
// place of real modules.
class EffectsMenuTest : public FloatDocumentTest {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        gPresetsDir = gDataDir + "Presets";
        gVSTFXHistoryFile = gDataDir + "SynthConfig/vstFXHistory.txt";
        // Files left by an earlier test would show up as recent plugins; the folder is made again
        // at once because the history file goes there.
        std::filesystem::remove_all(gDataDir + "SynthConfig");
        std::filesystem::remove_all(gPresetsDir);
        std::filesystem::create_directories(gDataDir + "SynthConfig");
        effects.script.withEditor = {"UNIT35.DLL"};
        // Gives each module of the loader's table an editor, so that choosing any of them can open
        // a window.
        for (const TEffectModule& module : kEffectModules) {
            effects.script.withEditor.insert(module.ModuleFileName);
        }
    }
    ScriptedEffects effects;
};

TEST_F(EffectsMenuTest, ListsTheEffectsByFamilyAndLoadsTheChosenOne) {
    auto document = OpenFloats(Ramp(100));
    QMenu menu;
    BuildEffectsMenu(menu, *document);
    SavePicture(menu, "effects_menu.png");
    // "Reload Last Effect" is in this list although it is hidden at this point, as checked further
    // down; the list tells order, not visibility.
    EXPECT_EQ((std::vector<std::string>{"ChorusX",
                                        "PhaserX",
                                        "ReverbX",
                                        "Zaviruduz AR",
                                        "Chorus",
                                        "Delay",
                                        "Distortion",
                                        "Filter",
                                        "Pitch",
                                        "Reverb",
                                        "Util",
                                        "VST",
                                        "Reload Last Effect",
                                        "-",
                                        "Apply Effect...",
                                        "Whats this?",
                                        "-",
                                        "Remember plugin preset when applying effects",
                                        "Remember plugin program number when applying effects",
                                        "Clear Saved FX Presets..."}),
              Captions(menu));
    EXPECT_EQ((std::vector<std::string>{"4TapDelay", "Delay", "Universal Delay", "EchoDelay", "MultiDelay"}),
              Captions(*Find(menu, "Delay")->menu()));
    EXPECT_EQ((std::vector<std::string>{"Load VST...", "Recent VST"}), Captions(*Find(menu, "VST")->menu()));

    // Every effect name of the loader's table is an item that loads its module, once.
    int effectItems = 0;
    // Items that load a built-in effect are known by their data. A total equal to the table's
    // size, with each name looked up below, leaves no room for a doubled entry.
    for (QAction* item : Items(menu)) {
        effectItems += item->data().toString().startsWith("UNIT") ? 1 : 0;
    }
    EXPECT_EQ(kEffectModuleCount, effectItems);
    const auto items = Items(menu);
    for (const TEffectModule& module : kEffectModules) {
        // Searches the flat list and not with Find: for "Delay" or "Chorus" Find would stop at the
        // family submenu, which Items leaves out.
        const auto item = std::find_if(items.begin(), items.end(),
                                       [&](QAction* a) { return a->text() == module.EffectName; });
        ASSERT_NE(items.end(), item) << module.EffectName;
        EXPECT_EQ(module.ModuleFileName, (*item)->data().toString().toStdString());
    }
    EXPECT_FALSE(Find(menu, "Reload Last Effect")->isVisible());
    EXPECT_FALSE(Find(menu, "Recent VST")->isVisible());
    EXPECT_FALSE(Find(menu, "Apply Effect...")->isEnabled());

    // A menu that marks a keyboard accelerator in the caption loads the same effect.
    QAction* chorus = Find(*Find(menu, "Chorus")->menu(), "Chorus");
    chorus->setText("&Chorus");
    // Must load by the module name in the item's data, as the caption no longer equals the
    // effect's name.
    chorus->trigger();
    // The log holds these two events and no others, so building and drawing the menu above loaded
    // nothing.
    EXPECT_EQ((std::vector<std::string>{"load UNIT35.DLL", "show"}), effects.log.Events());
    ASSERT_TRUE(document->EffectLoaded());
    QMenu loaded;
    BuildEffectsMenu(loaded, *document);
    EXPECT_TRUE(Find(loaded, "Apply Effect...")->isEnabled());
    EXPECT_TRUE(Find(loaded, "Reload Last Effect")->isVisible());

    // Plays the user closing the effect's window. The cast holds only as long as the document's
    // loader is a ScriptedEffect.
    static_cast<ScriptedEffect&>(*document->EffectLoader).OnClosed();
    QMenu closed;
    BuildEffectsMenu(closed, *document);
    EXPECT_FALSE(Find(closed, "Apply Effect...")->isEnabled()) << "closing the window unloads the effect";
}

TEST_F(EffectsMenuTest, RecentVstListsThePluginsThatStillExist) {
    const std::string kept = dir + "kept.so";
    std::ofstream(kept) << "x";
    auto document = OpenFloats(Ramp(100));
    // No file of this name is created, so the history has one entry but nothing that can be
    // listed, and the submenu stays hidden.
    AddToHistoryFile(dir + "gone.so", gVSTFXHistoryFile);
    QMenu none;
    BuildEffectsMenu(none, *document);
    EXPECT_FALSE(Find(none, "Recent VST")->isVisible());

    AddToHistoryFile(kept, gVSTFXHistoryFile);
    // The set-up gave editors to the built-in modules alone; the plugin needs one too for "show"
    // to follow its load.
    effects.script.withEditor.insert(kept);
    QMenu menu;
    BuildEffectsMenu(menu, *document);
    QMenu* recent = Find(menu, "Recent VST")->menu();
    EXPECT_TRUE(recent->menuAction()->isVisible());
    // Must hold before the first action is used below. The caption is the bare file name, while
    // the load event carries the full path.
    ASSERT_EQ((std::vector<std::string>{"kept.so"}), Captions(*recent));
    recent->actions()[0]->trigger();
    EXPECT_EQ((std::vector<std::string>{"load " + kept, "show"}), effects.log.Events());
}

TEST_F(EffectsMenuTest, NoEffectCanBeChosenWhilePlaying) {
    const std::string kept = dir + "kept.so";
    std::ofstream(kept) << "x";
    AddToHistoryFile(kept, gVSTFXHistoryFile);
    // Together with the recent plugin and the loaded effect, a remembered last effect gives the
    // menu everything it could offer, so that an item is disabled here because of playing.
    IniWriteString(kFXOptionsSection, kPrevEffectKey, "UNIT35.DLL");
    auto document = OpenFloats(Ramp(100));
    document->LoadAndShowEffect("UNIT35.DLL");
    document->SetPlaying(true);
    QMenu menu;
    BuildEffectsMenu(menu, *document);
    for (QAction* item : Items(menu)) {
        // The settings and the help item do not touch the audio and stay enabled; comparing for
        // equality checks both groups in one go.
        const bool setting = item->text().startsWith("Remember") || item->text().startsWith("Clear") ||
                             item->text() == "Whats this?";
        EXPECT_EQ(setting, item->isEnabled()) << item->text().toStdString();
    }
    // Items skips the entries that open submenus, so these are checked by caption.
    for (const char* submenu : {"Chorus", "Delay", "VST", "Recent VST"}) {
        EXPECT_FALSE(Find(menu, submenu)->isEnabled()) << submenu;
    }
    document->SetPlaying(false);
}

// The two switches store the opposite of what they show; clearing asks first and removes what the
// loader remembered.
TEST_F(EffectsMenuTest, TheRememberSwitchesAndClearingTheSavedPresets) {
    auto document = OpenFloats(Ramp(100));
    for (const char* key : {kRememberFXPresetKey, kRememberFXProgramKey}) {
        SCOPED_TRACE(key);
        const QString caption = std::string(key) == kRememberFXPresetKey
                                    ? "Remember plugin preset when applying effects"
                                    : "Remember plugin program number when applying effects";
        // With nothing stored the switch shows as on. The first trigger stores false, the second
        // round's menu shows that, and its trigger stores true again.
        for (const bool shown : {true, false}) {
            QMenu menu;
            BuildEffectsMenu(menu, *document);
            QAction* item = Find(menu, caption);
            EXPECT_EQ(shown, item->isChecked());
            item->trigger();
            // The default passed here is true, so in the first round false can only come from a
            // value that was really written.
            EXPECT_EQ(!shown, IniReadBool(kFXOptionsSection, key, true));
        }
    }

    std::filesystem::create_directories(RememberedFXFolder());
    std::ofstream(RememberedFXProgramsFile()) << "[files]\nUNIT02=5\n";
    std::ofstream(RememberedFXFolder() + "UNIT02.fxp") << "x";
    // The refusal has to come first: it must leave both files in place, and the second round needs
    // them there to see them removed.
    for (const bool answer : {false, true}) {
        answerYes = answer;
        // Emptied in each round, so that the comparison below proves that the question was asked
        // exactly once.
        questions.clear();
        QMenu menu;
        BuildEffectsMenu(menu, *document);
        Find(menu, "Clear Saved FX Presets...")->trigger();
        EXPECT_EQ(std::vector<std::string>{"Clear saved FX presets?"}, questions);
        EXPECT_EQ(!answer, std::filesystem::exists(RememberedFXProgramsFile()));
        EXPECT_EQ(!answer, std::filesystem::exists(RememberedFXFolder() + "UNIT02.fxp"));
    }
}

} // namespace
