// Every command of the frame's Effects menu chosen as a user chooses it, in the program started
// with the services it installs itself: the real editor windows, message boxes and questions.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "base/audio_files_history.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "document/wave_file_object.h"
#include "options/fx_options.h"
#include "plugin/audio_file_plugin.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/ui/dsp_editor_panel.h"
#include "plugin/ui/internal_plugin_window.h"
#include "program_fixture.h"
#include "shell/ui/audio_file_fx_dialog.h"
#include "shell/ui/main_form.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"
#include "support/xvfb_run.h"
#include "vsthost/ui/vst_plugin_window.h"
#include "vsthost/vst_probe_child.h"

namespace fs = std::filesystem;

namespace {

// Drives the Effects menu by mouse against the running program with one document open, and checks
// what each command leaves behind. A test starts with OpenDocument, then Click walks a menu path,
// and the results are read from the document's effect loader, the visible top-level windows, the
// message boxes and the files on disk. The loaded effect belongs to the document, and the tests
// that open an editor also close it and check that the effect is gone. A command that shows a
// modal dialog needs its answer registered with WhenModalShown before the Click, because the click
// cannot finish while the dialog waits.
class EffectsMenuTest : public ProgramTest {
protected:
    // The probe program is set before the start, so the program has it from its first moment. The
    // start is checked with EXPECT because a fatal assertion cannot be used in a function that
    // returns a reference.
    TWaveFileObject& OpenDocument() {
        SetVstProbeProgram(SW_VST_PROBE_PROGRAM);
        EXPECT_TRUE(StartAsProgram());
        return ShowWithDocument("effects.wav");
    }

    // Looks an item up without opening menus on the way, so it suits reading state such as
    // visibility or a check mark; Click needs the menus open.
    QAction* Item(const std::vector<QString>& path) { return MenuItem(*Frame().miFX, path); }

    // Clicks the item at Path of the Effects menu, as the mouse does, in the menus opened on the
    // way, and delivers what it posted.
    void Click(const std::vector<QString>& path) {
        // The last argument has the menus opened along the path. Without it the search below would
        // find no visible menu to click in.
        QAction* item = MenuItem(*Frame().miFX, path, true);
        // A fatal assertion here ends only Click, and the test that called it runs on. Callers
        // therefore assert the outcome themselves, for example that an effect is loaded.
        ASSERT_NE(item, nullptr) << path.back().toStdString();
        ASSERT_TRUE(item->isEnabled()) << path.back().toStdString();
        ASSERT_TRUE(item->isVisible()) << path.back().toStdString();
        QMenu* menu = nullptr;
        // An action can sit in several widgets at once, so the owners are searched for a menu that
        // is on screen; other kinds of widget and hidden menus are passed over.
        for (QObject* owner : item->associatedObjects()) {
            if (auto* candidate = qobject_cast<QMenu*>(owner); candidate && candidate->isVisible()) {
                menu = candidate;
            }
        }
        ASSERT_NE(menu, nullptr) << "the item's menu is open";
        // The item's rectangle is in the menu's own coordinates, which is what the click on that
        // menu expects.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ProcessPostedMessages();
        QApplication::processEvents();
    }

    // Goes by what is visible, since a closed form can still be listed among the top-level
    // widgets. The pointers are good only until the windows are next closed, so callers ask again
    // instead of keeping the list.
    static std::vector<TAForm_InternalPlugin*> UnitWindows() {
        std::vector<TAForm_InternalPlugin*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = dynamic_cast<TAForm_InternalPlugin*>(widget); window && window->isVisible()) {
                shown.push_back(window);
            }
        }
        return shown;
    }

    static std::string LoadedModule(TWaveFileObject& document) {
        auto* loader = dynamic_cast<TAudioFilePlugin*>(document.EffectLoader.get());
        return loader && loader->Effect() ? fs::path(loader->PresetFileName()).stem().string()
                                          : std::string("<none>");
    }
};

// One expected row of the menu. The last step of Path also names the test trace and the picture,
// and it may differ from the caption: the item "Universal Delay" opens a window titled
// "UniversalDelay".
struct UnitItem {
    std::vector<QString> Path; // submenus, then the item
    const char* Module;        // the loader's module title
    const char* Caption;       // its editor window's: the unit's name and the name it shows
};

// Each unit under its menu path, with the module the loader must make and the caption of the
// window its editor opens in.
const std::vector<UnitItem>& UnitItems() {
    // Built once, on the first call, so the returned reference stays valid for the whole run. The
    // order matters: the last row is the unit that "Reload Last Effect" must bring back after the
    // loop.
    static const std::vector<UnitItem> items = {
        {{"ChorusX"}, "UNIT08", "ChorusX (Native Plugin)"},
        {{"PhaserX"}, "UNIT09", "PhaserX (Native Plugin)"},
        {{"ReverbX"}, "UNIT07", "ReverbX (Native Plugin)"},
        {{"Zaviruduz AR"}, "UNIT01", "Zaviruduz AR V 1.01 (Native Plugin) - Universal"},
        {{"Chorus", "Chorus"}, "UNIT35", "Chorus (Native Plugin)"},
        {{"Chorus", "Chorus2"}, "UNIT37", "Chorus2 (Native Plugin)"},
        {{"Chorus", "Chorus3"}, "UNIT38", "Chorus3 (Native Plugin)"},
        {{"Chorus", "Flanger"}, "UNIT17", "Flanger (Native Plugin)"},
        {{"Chorus", "Flanger2"}, "UNIT18", "Flanger2 (Native Plugin)"},
        {{"Chorus", "Flanger3"}, "UNIT19", "Flanger3 (Native Plugin)"},
        {{"Delay", "4TapDelay"}, "UNIT27", "4TapDelay (Native Plugin)"},
        {{"Delay", "Delay"}, "UNIT15", "Delay (Native Plugin)"},
        {{"Delay", "Universal Delay"}, "UNIT10", "UniversalDelay (Native Plugin) - Universal Delay"},
        {{"Delay", "EchoDelay"}, "UNIT03", "EchoDelay (Native Plugin)"},
        {{"Delay", "MultiDelay"}, "UNIT04", "MultiDelay (Native Plugin)"},
        {{"Distortion", "Distortion"}, "UNIT16", "Distortion (Native Plugin)"},
        {{"Distortion", "Distortion2"}, "UNIT25", "Distortion2 (Native Plugin)"},
        {{"Distortion", "MultiShaper"}, "UNIT06", "MultiShaper (Native Plugin)"},
        {{"Filter", "3BandEQ"}, "UNIT21", "3BandEQ (Native Plugin)"},
        {{"Filter", "5BandEQ"}, "UNIT22", "5BandEQ (Native Plugin)"},
        {{"Filter", "16BandEQ"}, "UNIT28", "16BandEQ (Native Plugin)"},
        {{"Filter", "BWFilter"}, "UNIT26", "BWFilter (Native Plugin)"},
        {{"Filter", "MultiFilter"}, "UNIT05", "MultiFilter (Native Plugin)"},
        {{"Filter", "AnalogFilter"}, "UNIT20", "AnalogFilter (Native Plugin)"},
        {{"Filter", "Universal FFT"}, "UNIT29", "Universal FFT V 1.01 (Native Plugin) - Universal FFT"},
        {{"Pitch", "PitchShift"}, "UNIT33", "PitchShift (Native Plugin)"},
        {{"Pitch", "PitchShift2"}, "UNIT34", "PitchShift2 (Native Plugin)"},
        {{"Reverb", "ModVerb"}, "UNIT13", "ModVerb (Native Plugin)"},
        {{"Reverb", "NRev"}, "UNIT31", "NRev (Native Plugin)"},
        {{"Reverb", "PRCRev"}, "UNIT30", "PRCRev (Native Plugin)"},
        {{"Reverb", "Reverb"}, "UNIT02", "Reverb (Native Plugin)"},
        {{"Reverb", "Reverb2"}, "UNIT11", "Reverb2 (Native Plugin)"},
        {{"Reverb", "XSReverb"}, "UNIT32", "XSReverb (Native Plugin)"},
        {{"Reverb", "XVerb"}, "UNIT12", "XVerb (Native Plugin)"},
        {{"Util", "AmpMod"}, "UNIT24", "AmpMod (Native Plugin)"},
        {{"Util", "PanMod"}, "UNIT23", "PanMod (Native Plugin)"},
        {{"Util", "Shift"}, "UNIT36", "Shift (Native Plugin)"},
        {{"Util", "Surround"}, "UNIT14", "Surround (Native Plugin)"},
    };
    return items;
}

// Only the item's own label goes into the name, so "Zaviruduz AR" becomes
// effects-menu-Zaviruduz_AR. The last labels in the table all differ, which gives each unit a
// picture name of its own.
std::string PictureName(const QString& caption) {
    std::string name = caption.toStdString();
    for (char& c : name) {
        if (c == ' ') {
            c = '_';
        }
    }
    return "effects-menu-" + name;
}

// Each unit item opens that unit's editor, alone, in a window of its own captioned with the
// unit's name; closing it unloads the unit, and "Reload Last Effect" then brings it back.
TEST_F(EffectsMenuTest, EveryUnitItemOpensItsEditorAndReloadLastEffectBringsItBack) {
    TWaveFileObject& document = OpenDocument();
    // Must come before the loop, since the first unit loaded makes the item visible.
    ASSERT_FALSE(Item({"Reload Last Effect"})->isVisible()) << "no effect was loaded yet";
    for (const UnitItem& unit : UnitItems()) {
        SCOPED_TRACE(unit.Path.back().toStdString());
        Click(unit.Path);
        ASSERT_TRUE(document.EffectLoaded());
        EXPECT_EQ(LoadedModule(document), unit.Module);
        const std::vector<TAForm_InternalPlugin*> windows = UnitWindows();
        // Exactly one window also shows that the editor of the unit before has gone.
        ASSERT_EQ(windows.size(), 1U);
        TAForm_InternalPlugin& window = *windows.front();
        // Waits until the window is really on screen; its width and picture mean little before
        // that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.windowTitle().toStdString(), unit.Caption);
        EXPECT_GT(window.EditorPanel->width(), 0);
        SavePicture(window, PictureName(unit.Path.back()));
        window.close();
        // Whatever the close left queued runs before the unload is checked, and the next unit
        // starts with no editor open.
        ProcessPostedMessages();
        EXPECT_FALSE(document.EffectLoaded()) << "closing the editor unloads the unit";

        QAction* reload = Item({"Reload Last Effect"});
        ASSERT_NE(reload, nullptr);
        EXPECT_TRUE(reload->isVisible());
    }
    Click({"Reload Last Effect"});
    ASSERT_TRUE(document.EffectLoaded());
    // The unit closed last is the last row, Surround, so the module expected here is UNIT14.
    EXPECT_EQ(LoadedModule(document), UnitItems().back().Module);
    ASSERT_EQ(UnitWindows().size(), 1U);
    EXPECT_EQ(UnitWindows().front()->windowTitle().toStdString(), UnitItems().back().Caption);
    UnitWindows().front()->close();
    ProcessPostedMessages();
    // Covers the whole run, from the first item to the reload: no message was recorded on the way.
    EXPECT_EQ(messages.boxes, std::vector<std::string>{});
}

// "Whats this?" tells the user in the program's own message box how effects are used.
TEST_F(EffectsMenuTest, WhatsThisExplainsEffectsInAnInformationBox) {
    OpenDocument();
    std::string shown;
    // Registered before the click, because the box holds up the click until its button is pressed.
    // Title and text are copied out here, as the box is not available afterwards.
    WhenModalShown<QMessageBox>([&shown](QMessageBox& box) {
        shown = box.windowTitle().toStdString() + ": " + box.text().toStdString();
        SavePicture(box, "effects-menu-whats-this");
        box.button(QMessageBox::Ok)->click();
    });
    Click({"Whats this?"});
    // Counts the watches still waiting for their dialog; zero means the handler above ran.
    EXPECT_EQ(sw::test::StopPendingModalWatches(), 0) << "no box appeared";
    EXPECT_EQ(shown, "Information: Load a plugin and tweak the settings while the file is playing till it "
                     "sounds like you want. Then click the APPLY EFFECTS command and the effect will be "
                     "saved into the wave.");
}

// The two switches decide what an apply keeps for the effect's next load, and "Clear Saved FX
// Presets..." forgets what was kept once the user says yes.
TEST_F(EffectsMenuTest, TheRememberSwitchesDecideWhatAnApplyKeepsAndClearingForgetsIt) {
    TWaveFileObject& document = OpenDocument();
    const std::vector<QString> chorus = {"Chorus", "Chorus"};
    const std::string programs = RememberedFXProgramsFile();
    // UNIT35 is the module of the Chorus item chosen below, so this is the file its remembered
    // preset goes to.
    const std::string preset = RememberedFXFolder() + "UNIT35.fxp";
    // One full round: load the chorus, select 1,000 frames, accept the apply dialog. The apply
    // unloads the effect, so the next round loads it afresh.
    const auto apply = [&] {
        Click(chorus);
        ASSERT_TRUE(document.EffectLoaded());
        document.SetLoop(1000, 2000);
        WhenModalShown<TModalDialog_AudioFileFX>(
            [](TModalDialog_AudioFileFX& dialog) { dialog.btnOk->Click(); });
        Click({"Apply Effect..."});
        EXPECT_EQ(sw::test::StopPendingModalWatches(), 0) << "the apply dialog never appeared";
        ASSERT_FALSE(document.EffectLoaded());
    };
    const char* presetItem = "Remember plugin preset when applying effects";
    const char* programItem = "Remember plugin program number when applying effects";
    // The steps below turn switches over instead of setting them, so their expected values hold
    // only if both start on.
    ASSERT_TRUE(Item({presetItem})->isChecked());
    ASSERT_TRUE(Item({programItem})->isChecked());

    struct Step {
        const char* click; // the switch turned over before the apply, or none
        bool presetOn, programOn;
        bool presetKept, programKept;
    };
    // From on/on, turning the preset switch gives off/on, the program switch then off/off, and the
    // preset switch again on/off. The fourth combination, both on, is tested after the loop.
    const Step steps[] = {
        {presetItem, false, true, false, true},
        {programItem, false, false, false, false},
        {presetItem, true, false, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.click);
        // Removes what the step before kept. Otherwise the program file left by the first step
        // would still be there in the second, which expects none.
        ASSERT_TRUE(ClearSavedFXPresets());
        Click({step.click});
        EXPECT_EQ(Item({presetItem})->isChecked(), step.presetOn);
        EXPECT_EQ(Item({programItem})->isChecked(), step.programOn);
        // The check mark and the stored option are compared separately, so a menu that changes
        // without its option is noticed.
        EXPECT_EQ(RememberFXPreset(), step.presetOn);
        EXPECT_EQ(RememberFXProgram(), step.programOn);
        apply();
        EXPECT_EQ(fs::exists(preset), step.presetKept);
        EXPECT_EQ(fs::exists(programs), step.programKept);
    }

    // Both kept, then cleared after a yes; a no keeps them.
    Click({programItem});
    apply();
    // Both files must exist first, or the yes round would pass with nothing to clear.
    ASSERT_TRUE(fs::exists(preset) && fs::exists(programs));
    // No comes first, since its files must survive for the yes round to delete.
    for (const bool yes : {false, true}) {
        std::string asked;
        WhenModalShown<QMessageBox>([&asked, yes](QMessageBox& box) {
            asked = box.text().toStdString();
            box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        Click({"Clear Saved FX Presets..."});
        EXPECT_EQ(sw::test::StopPendingModalWatches(), 0) << "no question appeared";
        EXPECT_EQ(asked, "Clear saved FX presets?");
        EXPECT_EQ(fs::exists(preset), !yes);
        EXPECT_EQ(fs::exists(programs), !yes);
    }
}

// The test plug-in's variant with an editor, for the libraries loaded while it lives (the probe's
// children included).
struct EditorVariant {
    // The final 1 replaces a value already set. The destructor removes the variable instead of
    // restoring an earlier value, so two of these must not overlap.
    EditorVariant() { setenv("SW_TEST_VST_VARIANT", "edit200", 1); }
    ~EditorVariant() { unsetenv("SW_TEST_VST_VARIANT"); }
};

// "Recent VST" offers the plug-ins loaded before that still exist and loads the one chosen into
// its VST window; a file gone since is not offered.
TEST_F(EffectsMenuTest, RecentVstLoadsTheChosenPluginIntoItsWindow) {
    RUN_ON_XCB();
    const fs::path folder = sw::test::ScratchDir() / "recent";
    fs::create_directories(folder);
    const fs::path plugin = folder / "recent.so";
    // A copy left by an earlier run is replaced; without the option the copy would fail on an
    // existing file.
    fs::copy_file(SW_TEST_VST_PLUGIN, plugin, fs::copy_options::overwrite_existing);
    // Made before the program starts and destroyed at the end of the test, so the variable is set
    // for each load in between.
    const EditorVariant variant;
    TWaveFileObject& document = OpenDocument();
    TAudioFilesHistory history;
    // gone.so is never created, so of the two entries only recent.so may be offered.
    history.Entries = {(folder / "gone.so").string(), plugin.string()};
    history.SaveToFile(gVSTFXHistoryFile);

    QAction* recent = Item({"VST", "Recent VST"});
    ASSERT_NE(recent, nullptr);
    ASSERT_NE(recent->menu(), nullptr);
    std::vector<std::string> offered;
    for (QAction* item : recent->menu()->actions()) {
        // The full path is read from the status tip; the item's text is its label, which the click
        // below uses to find it.
        offered.push_back(item->statusTip().toStdString());
    }
    EXPECT_EQ(offered, std::vector<std::string>{plugin.string()});
    Click({"VST", "Recent VST", recent->menu()->actions().front()->text()});
    ASSERT_TRUE(document.EffectLoaded());
    TAForm_VSTPlugin* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<TAForm_VSTPlugin*>(widget); found && found->isVisible()) {
            window = found;
        }
    }
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    // Loading from the menu also leaves the plug-in's full path in the settings under this key.
    EXPECT_EQ(IniReadString("SonwikOptionsFXOPTIONS", "PREVEFFECT", ""), plugin.string());
    SavePicture(*window, "effects-menu-recent-vst");
    window->close();
    ProcessPostedMessages();
    // Closing the VST window unloads its plug-in, as closing an editor does for the built-in
    // units.
    EXPECT_FALSE(document.EffectLoaded());
}

} // namespace
