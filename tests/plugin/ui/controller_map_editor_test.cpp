/*
 * Drives the controller map editor through its list, buttons and sliders and checks what they do
 * to the ControllerMap of a TEditorUnit. Tests usually fill the map, call Open, pick a source with
 * SelectRow, run a command and then read the map, the editor's rows or the recorded messages.
 * Questions, input boxes, file dialogs and help requests are answered by handlers set for the test
 * and put back at its end. Actions for the modal mapping dialog are registered before the click or
 * call that opens it, because that call waits for the dialog to close.
 */
#include "../plugin_x_fixture.h"
#include "base/file_dialogs.h"
#include "base/help_command.h"
#include "base/ini_helpers.h"
#include "base/input_box.h"
#include "base/memory_stream.h"
#include "base/message_boxes.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/track_bar.h"
#include "platform/dsp_lock.h"
#include "platform/service_slot.h"
#include "plugin/midi_names.h"
#include "plugin/ui/cell_grid.h"
#include "plugin/ui/controller_rows.h"
#include "plugin/ui/map_controller_dialog.h"
#include "plugin/ui/param_map_info_dialog.h"
#include "plugin/ui/plugin_dialogs_ui.h"
#include "plugin/ui/rpnx_calculator.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

using sw::test::TEditorUnit;

// The map's stream form: what a command changed, or did not.
std::string MapBytes(TParamCtrlMap& Map) {
    TMemoryStream stream;
    Map.WriteToStream(stream);
    // The size is passed explicitly because the stream may hold zero bytes, which would otherwise
    // cut the string short and hide a difference.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

class ControllerMapEditorTest : public PluginXTest {
protected:
    ControllerMapEditorTest() {
        InitXsMidi();
        InstallPluginDialogs();
    }
    // The unit goes first, while the fixture's other members still exist, and the watches are
    // counted after the editor has closed. A dialog that was expected but never opened is still
    // counted and fails the test.
    ~ControllerMapEditorTest() override {
        unit.reset(); // closes the editor with the plug-in
        EXPECT_EQ(sw::test::StopPendingModalWatches(), 0);
    }

    // The reference holds only until the editor is closed or the unit destroyed. A window that is
    // not exposed fails the test but does not stop it.
    TAForm_ParamMapInfoDlg& Open() {
        TAForm_ParamMapInfoDlg& editor = ShowParamMapWindow(*unit);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        return editor;
    }

    // Selects the row of source Kind and Number in the editor's list.
    static void SelectRow(TAForm_ParamMapInfoDlg& editor, int32_t Kind, int32_t Number) {
        // Rows() counts from 0 and leaves out the heading, so entry k is in grid row k + 1.
        for (std::size_t k = 0; k < editor.Rows().size(); ++k) {
            if (editor.Rows()[k].Kind == Kind && editor.Rows()[k].Number == Number) {
                editor.xGrid->SetRow(static_cast<int>(k) + 1);
                editor.xGrid->SetRow(static_cast<int>(k) + 1);
                // Starts each test at the first target; a test that needs another sets the row
                // after this call.
                editor.dgTargets->SetRow(1);
                editor.Refresh();
                return;
            }
        }
        // This does not end the calling test, which goes on with whatever row was selected before.
        ADD_FAILURE() << "no row " << Kind << " " << Number;
    }

    TServiceSeamsSnapshot seams;
    // Held by pointer so that a test can put its own unit in its place or destroy it early;
    // resetting it again in the destructor then does nothing.
    std::unique_ptr<TEditorUnit> unit = std::make_unique<TEditorUnit>();
};

TEST_F(ControllerMapEditorTest, TheListsShowTheirRowsAndTexts) {
    TParamCtrlMap& map = unit->ControllerMap;
    map.Clear();
    // The standard list has its 131 rows even when nothing is mapped, whereas the list of all
    // mappings is empty until one is added.
    EXPECT_EQ(ControllerRows(map, cfStandard).size(), 131u);
    EXPECT_TRUE(ControllerRows(map, cfAllMappings).empty());
    map.AddMapping(cstCC, 0, 10, 20);
    // The second argument is the kind of target: 0 a parameter, 1 an internal controller, 2 an
    // alias without a target. That is why 74 shows a MIDI controller's name here and not a
    // parameter's.
    map.AddMapping(cstCC, 1, 74, 21);
    map.AddMapping(cstCC, 0, 13, 22);
    // A label of its own takes the place of the target's name and is shown trimmed, so CC 22 reads
    // "Sweep" and not "Slide".
    map.GetMapping(cstCC, 22)->Name = "  Sweep ";
    map.AddMapping(cstCC, 0, 10, 23);
    // Removing the rows leaves a mapping that exists but leads nowhere, which has a text of its
    // own.
    map.GetMapping(cstCC, 23)->Rows.clear();
    map.AddMapping(cstRPN, 2, -1, 3);
    map.AddMapping(cstPitchBend, 0, 12, 0);
    struct Case {
        int32_t Kind, Number;
        const char* Text;
    };
    for (const Case& c : {Case{cstCC, 20, "Depth"}, Case{cstCC, 21, MidiControllerNames[74].c_str()},
                          Case{cstCC, 22, "Sweep"}, Case{cstCC, 23, "No Target"},
                          Case{cstRPN, 3, "Alias(Set The Label)"}, Case{cstPitchBend, 0, "Switch"}}) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(MappingText(*unit, *map.GetMapping(c.Kind, c.Number)), c.Text);
    }
    const std::vector<TControllerRow> all = ControllerRows(map, cfAllMappings);
    ASSERT_EQ(all.size(), 6u);
    // The list has its own order, not that of the calls above: pitch bend was added last and comes
    // first.
    EXPECT_EQ(ControllerRowText(all.front(), cfAllMappings), "PitchWheel");
    EXPECT_EQ(ControllerRowText(all.back(), cfAllMappings), "RPN-3");
    // The same row drops its "RPN-" when the filter already tells the kind.
    EXPECT_EQ(ControllerRowText(all.back(), cfRPN), "3");

    TAForm_ParamMapInfoDlg& editor = Open();
    // The 131 standard rows and the heading.
    EXPECT_EQ(editor.xGrid->RowCount(), 132);
    EXPECT_EQ(editor.windowTitle().toStdString(), unit->DisplayName + ":- Controller Map");
}

TEST_F(ControllerMapEditorTest, ARowWithoutAMappingIsRefusedItsCommands) {
    unit->ControllerMap.Clear();
    TAForm_ParamMapInfoDlg& editor = Open();
    // The standard list also shows unmapped controllers, so CC 40 can be selected although the map
    // is empty.
    SelectRow(editor, cstCC, 40);
    const std::string before = MapBytes(unit->ControllerMap);
    QTest::mouseClick(editor.btnDelete, Qt::LeftButton);
    EXPECT_FALSE(editor.btnEditLabel->isVisible());
    EXPECT_FALSE(editor.btnDeleteTarget->isVisible());
    EXPECT_FALSE(editor.dgTargets->isVisible());
    // The hidden commands refuse the row as well when reached.
    editor.btnDeleteTarget->OnClick(editor.btnDeleteTarget);
    editor.btnEditLabel->OnClick(editor.btnEditLabel);
    EXPECT_EQ(MapBytes(unit->ControllerMap), before);
    // In the order of the commands: Delete, Delete Target, then Edit Label, which has a message of
    // its own.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"No assigned controller selected.",
                                                          "No assigned controller selected.",
                                                          "Controller must have at least one target..."}));
}

TEST_F(ControllerMapEditorTest, AControllersLabelIsTrimmedAndKeptToSixtyFourCharacters) {
    TParamCtrlMap& map = unit->ControllerMap;
    map.Clear();
    map.AddMapping(cstCC, 0, 10, 20);
    // Written straight into the map, past the editor's trimming, to show that the proposed text is
    // trimmed as well.
    map.GetMapping(cstCC, 20)->Name = " Old ";
    TAForm_ParamMapInfoDlg& editor = Open();
    SelectRow(editor, cstCC, 20);
    std::vector<std::string> proposed;
    std::string typed;
    // Text arrives holding the proposed label and leaves holding the typed one; returning true
    // stands for OK. typed is captured by reference, so each round of the loop below can enter
    // something else.
    const InputBoxHandler previous =
        SetInputBoxHandler({[&](const std::string& Caption, const std::string& Prompt, std::string& Text) {
            EXPECT_EQ(Caption + "/" + Prompt, "Controller Label/Enter new label:");
            proposed.push_back(Text);
            Text = typed;
            return true;
        }});
    // The second entry has 72 characters: trimming leaves 70, and cutting leaves 64.
    for (const auto& [entered, kept] : std::vector<std::pair<std::string, std::string>>{
             {"  Sweep  ", "Sweep"}, {std::string(70, 'x') + "  ", std::string(64, 'x')}}) {
        typed = entered;
        QTest::mouseClick(editor.btnEditLabel, Qt::LeftButton);
        EXPECT_EQ(map.GetMapping(cstCC, 20)->Name, kept);
        EXPECT_EQ(MappingText(*unit, *map.GetMapping(cstCC, 20)), kept);
    }
    // The second proposal is the label kept from the first round, so the editor reads the map
    // again for each question.
    EXPECT_EQ(proposed, (std::vector<std::string>{"Old", "Sweep"})) << "the current label, trimmed";
    SetInputBoxHandler(previous);
}

TEST_F(ControllerMapEditorTest, CommandsThatReplaceTheMapAskFirstAndChangeNothingOnNo) {
    unit->ControllerMap.AddMapping(cstCC, 0, 10, 20);
    TAForm_ParamMapInfoDlg& editor = Open();
    const std::string before = MapBytes(unit->ControllerMap);
    // The fixture answers no to each question, so the bytes must stay the same while all three
    // questions are recorded in order.
    for (TQuickButtonX* button : {editor.btnAutoMap, editor.btnDefaults, editor.btnClear}) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(MapBytes(unit->ControllerMap), before);
    EXPECT_EQ(
        messages.boxes,
        (std::vector<std::string>{
            "ask: Mapping all the parameters will replace any existing mappings and also take up much more "
            "extra memory in files and RAM. Only do this if you sure it is what you want. You can just reset "
            "it afterwards by setting the defaults.\r\n\r\nDo you want to continue?",
            "ask: Reset all controller mappings?", "ask: Clear all mappings?"}));
}

TEST_F(ControllerMapEditorTest, MovingMinAloneChangesTheCurveAndTheMapAtOnce) {
    unit->ControllerMap.Clear();
    // These mappings of other kinds are not checked below; they give the list of all mappings, and
    // so the saved picture, a row of each kind.
    unit->ControllerMap.AddMapping(cstCC, 1, 7, 7);
    TParamCtrlRow* row = unit->ControllerMap.AddMapping(cstCC, 0, 10, 20);
    row->Curve = 6;
    unit->ControllerMap.AddMapping(cstNRPN, 0, 12, 7);
    unit->ControllerMap.AddMapping(cstRPN, 0, 13, 2);
    unit->ControllerMap.AddMapping(cstKeyPressure, 1, kCtrlKeyPressure, 0);
    unit->ControllerMap.AddMapping(cstChannelPressure, 1, kCtrlChannelPressure, 0);
    unit->ControllerMap.AddMapping(cstPitchBend, 2, -1, 0);
    // Curve was written directly into the row, so the map has to be told of the change before the
    // editor opens.
    unit->ControllerMap.Changed();
    TAForm_ParamMapInfoDlg& editor = Open();
    // The entries of the box are in the order of the filter constants, so a constant serves as the
    // index.
    editor.cmbxMIDIType->setCurrentIndex(cfAllMappings);
    SelectRow(editor, cstCC, 20);
    ASSERT_TRUE(editor.pnlCurve->isVisible());
    EXPECT_EQ(editor.cmbxCurve->currentText(), "Thin Center2");
    EXPECT_TRUE(editor.pnlParam->isVisible());
    // Taken before any slider moves, to be compared with the curve drawn afterwards.
    const QImage before = editor.pbCurve->grab().toImage();
    editor.tbMin->setValue(1000);
    editor.tbAmount->setValue(400);
    const auto path = sw::test::PictureOutputDir() / "controller_map_editor.png";
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(path.string())));
    // Amount was raised only for the saved picture. It is at 0 again here so that the difference
    // in the curve comes from Min.
    editor.tbAmount->setValue(0);
    // Looked up again instead of trusting the pointer from AddMapping, since mappings were added
    // and the editor has worked on the map since.
    row = unit->ControllerMap.GetRow(cstCC, 20, 0);
    // The slider's position is kept unchanged in RangeLow and as a fraction in Start: 1000 gives
    // 0.25, which the label shows with three decimals.
    EXPECT_EQ(row->RangeLow, 1000);
    EXPECT_DOUBLE_EQ(row->Start, 0.25);
    EXPECT_NE(editor.pbCurve->grab().toImage(), before);
    EXPECT_EQ(editor.lblMin->text(), "0.250");
}

TEST_F(ControllerMapEditorTest, AnRpnMappingMadeFromTheStandardListShowsTheRpnList) {
    unit->ControllerMap.Clear();
    TAForm_ParamMapInfoDlg& editor = Open();
    // Registered before the click, since the click does not return until the dialog has closed.
    WhenModalShown<TfrmMapController>([](TfrmMapController& dialog) {
        dialog.SetControllerKind(cstRPN);
        dialog.SetNumber(9);
        dialog.SelectTarget(11);
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(editor.btnNew, Qt::LeftButton);
    // The standard list has no RPN rows, so the editor changes its filter to show and select the
    // new mapping.
    EXPECT_EQ(editor.Filter(), cfRPN);
    ASSERT_NE(unit->ControllerMap.GetRow(cstRPN, 9, 0), nullptr);
    EXPECT_EQ(unit->ControllerMap.GetRow(cstRPN, 9, 0)->Target, 11);
    // Without a selection the index is negative, and the cast below would turn it into a huge one.
    ASSERT_GE(editor.SelectedRow(), 0);
    EXPECT_EQ(editor.Rows()[static_cast<std::size_t>(editor.SelectedRow())].Number, 9);
}

TEST_F(ControllerMapEditorTest, ANewControllerNumberForATargetMovesEveryTargetOfThatController) {
    TParamCtrlMap& map = unit->ControllerMap;
    map.Clear();
    map.AddMapping(cstCC, 0, 10, 20);
    map.AddMapping(cstCC, 0, 12, 20);
    TAForm_ParamMapInfoDlg& editor = Open();
    SelectRow(editor, cstCC, 20);
    // Row 2 is the second target, parameter 12, because row 0 is the heading.
    editor.dgTargets->SetRow(2);
    WhenModalShown<TfrmMapController>([](TfrmMapController& dialog) {
        EXPECT_EQ(dialog.TargetIndex(), 12);
        dialog.SetNumber(30);
        dialog.SelectTarget(13);
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    });
    // Here the target is counted from 0, so 1 means the same target as grid row 2.
    EXPECT_TRUE(editor.EditTarget(editor.SelectedRow(), 1));
    // The number belongs to the mapping and not to one target: both targets move from CC 20 to CC
    // 30 and nothing stays behind. The new parameter applies only to the edited target, so 12
    // becomes 13 while 10 is kept.
    EXPECT_EQ(map.GetMapping(cstCC, 20), nullptr);
    const TParamCtrlMapping* moved = map.GetMapping(cstCC, 30);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->Rows.size(), 2u);
    EXPECT_EQ(moved->Rows[0].Target, 10);
    EXPECT_EQ(moved->Rows[1].Target, 13);
}

TEST_F(ControllerMapEditorTest, TheEditorAndItsDialogOpenWhereTheUserLastMovedThem) {
    // Positions are read from and written to a scratch file, so the test neither depends on nor
    // changes real settings.
    OpenGlobalIni((sw::test::ScratchDir() / "settings.ini").string());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int Left, Top;
        QPoint Shown; // where the editor opens
    };
    // If either coordinate lies off the screen, both are dropped: with -10000 and 90 the editor
    // opens around the screen's centre and does not keep the 90.
    for (const Case& c : {Case{120, 90, {120, 90}}, Case{-10000, 90, screen.center() - QPoint(357, 215)},
                          Case{120, -10000, screen.center() - QPoint(357, 215)}}) {
        SCOPED_TRACE(std::to_string(c.Left) + "," + std::to_string(c.Top));
        IniWriteInteger("CCMAPPINGSDLG", "LEFT", c.Left);
        IniWriteInteger("CCMAPPINGSDLG", "TOP", c.Top);
        TAForm_ParamMapInfoDlg& editor = Open();
        EXPECT_EQ(editor.pos(), c.Shown);
        // Closed so that the next Open makes a fresh editor that reads the position again.
        editor.close();
    }
    TAForm_ParamMapInfoDlg& editor = Open();
    editor.move(200, 150);
    // Lets the move event arrive, which is when the new position is stored.
    QApplication::processEvents();
    EXPECT_EQ(IniReadInteger("CCMAPPINGSDLG", "LEFT", 0), 200);
    EXPECT_EQ(IniReadInteger("CCMAPPINGSDLG", "TOP", 0), 150);

    // The dialog keeps its position in a section of its own, apart from the editor's.
    IniWriteInteger("CCMAPPINGDLGEDIT", "LEFT", 50);
    IniWriteInteger("CCMAPPINGDLGEDIT", "TOP", 60);
    QPoint shown;
    WhenModalShown<TfrmMapController>([&](TfrmMapController& dialog) {
        shown = dialog.pos();
        dialog.move(70, 80);
        QApplication::processEvents();
        // Cancelling makes EditTarget return false, yet the position it was moved to is still
        // stored.
        dialog.reject();
    });
    // With -1 for both, the dialog opens without an existing row or target to edit.
    EXPECT_FALSE(editor.EditTarget(-1, -1));
    EXPECT_EQ(shown, QPoint(50, 60));
    EXPECT_EQ(IniReadInteger("CCMAPPINGDLGEDIT", "LEFT", 0), 70);
    EXPECT_EQ(IniReadInteger("CCMAPPINGDLGEDIT", "TOP", 0), 80);
    CloseGlobalIni();
}

// The file dialogs open over an editor that no longer stays on top of everything.
TEST_F(ControllerMapEditorTest, LoadAndSaveLetTheirFileDialogsAboveTheEditor) {
    TAForm_ParamMapInfoDlg& editor = Open();
    std::vector<bool> onTop;
    // Returning false stands for a cancelled dialog, so nothing is loaded or saved. One function
    // serves both the open and the save request and notes the editor's flag at that moment.
    const auto ask = [&](const FileDialogRequest&, std::string&) {
        onTop.push_back(editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        return false;
    };
    const FileDialogHandler previous = SetFileDialogHandler({ask, ask});
    QTest::mouseClick(editor.btnLoad, Qt::LeftButton);
    QTest::mouseClick(editor.btnSave, Qt::LeftButton);
    SetFileDialogHandler(previous);
    EXPECT_EQ(onTop, (std::vector<bool>{false, false}));
    EXPECT_TRUE(editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags change, so the editor has to be shown again after each
    // change of the flag.
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(ControllerMapEditorTest, TheHelpButtonsShowTheirTopicsAndExplanations) {
    TAForm_ParamMapInfoDlg& editor = Open();
    std::vector<int> topics;
    // Records the topic in place of opening the help.
    const HelpCommandHandler previous =
        SetHelpCommandHandler({[&](int Context) { topics.push_back(Context); }});
    struct Case {
        TQuickButtonX* Button;
        int Topic;                  // 0: none
        const char *Begins, *Holds; // the explanation shown, when one is
    };
    for (const Case& c :
         {Case{editor.btnHelp, 4110, nullptr, nullptr}, Case{editor.btnCCs, 4111, nullptr, nullptr},
          Case{editor.btnNote, 0, "When mapping RPN and NRPN, try",
               "scattered between 0..16384. Try to keep"},
          Case{editor.btnWhatIsTarget, 0, "A target is something, normally a parameter",
               "that controller is recieved by the plugin"},
          Case{editor.btnCurveHelp, 0, "When any controller arrives at the plugin",
               "ie RPN=0..16383.In this case you would want finer control"}}) {
        SCOPED_TRACE(c.Button->Caption().toStdString());
        // Both records gather over the whole test, so they are emptied to leave only what this
        // button causes.
        topics.clear();
        messages.boxes.clear();
        QTest::mouseClick(c.Button, Qt::LeftButton);
        EXPECT_EQ(topics, c.Topic != 0 ? std::vector<int>{c.Topic} : std::vector<int>{});
        // A button that opens a help topic must not show an explanation as well.
        if (c.Begins == nullptr) {
            EXPECT_TRUE(messages.boxes.empty());
            continue;
        }
        ASSERT_EQ(messages.boxes.size(), 1u);
        // Searching backwards from position 0 can only match at the start, so this checks the
        // prefix without comparing the whole text.
        EXPECT_EQ(messages.boxes[0].rfind(std::string("info: ") + c.Begins, 0), 0u) << messages.boxes[0];
        EXPECT_NE(messages.boxes[0].find(c.Holds), std::string::npos) << messages.boxes[0];
    }
    topics.clear();
    // The mapping dialog's own help button asks for the same topic as the editor's. Rejecting the
    // dialog ends its modal run, without which EditTarget would not return.
    WhenModalShown<TfrmMapController>([](TfrmMapController& dialog) {
        QTest::mouseClick(dialog.btnHelp, Qt::LeftButton);
        dialog.reject();
    });
    editor.EditTarget(-1, -1);
    EXPECT_EQ(topics, std::vector<int>{4110});
    SetHelpCommandHandler(previous);
}

// The processing thread reads the map inside the DSP lock: every change the editor makes holds it,
// and no question or dialog is open while it is held.
TEST_F(ControllerMapEditorTest, EveryChangeOfTheMapHoldsTheDspLockAndNoQuestionDoes) {
    struct TWatchedUnit : TEditorUnit {
        // Called when the map changes; it notes whether the thread making the change holds the
        // lock at that moment.
        void ControllerMapChanged() override { changedInLock.push_back(DspLockHeldByThisThread()); }
        std::vector<bool> changedInLock;
    };
    auto watched = std::make_unique<TWatchedUnit>();
    // unit has the base type, so this reference keeps changedInLock within reach. It stays valid
    // after the move, which hands over the pointer and not the object.
    TWatchedUnit& watchedUnit = *watched;
    unit = std::move(watched);
    TParamCtrlMap& map = unit->ControllerMap;
    map.Clear();
    map.AddMapping(cstCC, 0, 10, 20);
    map.AddMapping(cstCC, 0, 12, 20);
    map.AddMapping(cstCC, 0, 13, 21);
    TAForm_ParamMapInfoDlg& editor = Open();
    std::vector<bool> askedInLock;
    // Replaces the fixture's handler, which answers no: here each question is answered yes so that
    // the commands really change the map. The first and last functions ignore their messages.
    const MessageBoxHandler previous =
        SetMessageBoxHandler({[](const std::string&) {},
                              [&](const std::string&) {
                                  askedInLock.push_back(DspLockHeldByThisThread());
                                  return true;
                              },
                              [](const std::string&) {}});
    const auto newTarget = [&] {
        WhenModalShown<TfrmMapController>([&](TfrmMapController& dialog) {
            // Runs while the dialog is open, on the thread that opened it, so a lock held around
            // the dialog would be seen here.
            askedInLock.push_back(DspLockHeldByThisThread());
            dialog.SelectTarget(11);
            QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(editor.btnNew, Qt::LeftButton);
    };
    struct Case {
        const char* Command;
        std::function<void()> Run;
        std::size_t Questions; // questions and dialogs the command opens
    };
    // The commands run in this order on one map. CC 20 starts with two targets, so after Delete
    // Target has removed one, Delete still finds a mapping. Clear comes last because it leaves
    // nothing to work on.
    const Case cases[] = {
        {"Min", [&] { editor.tbMin->setValue(800); }, 0},
        {"Reset Curve", [&] { QTest::mouseClick(editor.btnResetCurve, Qt::LeftButton); }, 1},
        {"New", newTarget, 1},
        {"Delete Target", [&] { QTest::mouseClick(editor.btnDeleteTarget, Qt::LeftButton); }, 1},
        {"Delete", [&] { QTest::mouseClick(editor.btnDelete, Qt::LeftButton); }, 1},
        {"Auto Map", [&] { QTest::mouseClick(editor.btnAutoMap, Qt::LeftButton); }, 1},
        {"Defaults", [&] { QTest::mouseClick(editor.btnDefaults, Qt::LeftButton); }, 1},
        {"Clear", [&] { QTest::mouseClick(editor.btnClear, Qt::LeftButton); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command);
        SelectRow(editor, cstCC, 20);
        // Emptied after the selection, so only what the command itself does is judged.
        watchedUnit.changedInLock.clear();
        askedInLock.clear();
        c.Run();
        // Without this check, a command that did nothing would pass the next one, which only
        // counts changes made outside the lock.
        EXPECT_FALSE(watchedUnit.changedInLock.empty()) << "the map changed";
        EXPECT_EQ(std::count(watchedUnit.changedInLock.begin(), watchedUnit.changedInLock.end(), false), 0);
        // Compares both the number of questions and the lock: Min expects an empty list, the
        // others exactly one false.
        EXPECT_EQ(askedInLock, std::vector<bool>(c.Questions, false));
    }
    SetMessageBoxHandler(previous);
}

// MIDI learn asks for a controller of a kind; with every number of it taken the parameter goes to
// a free NRPN instead, and the user is told.
TEST_F(ControllerMapEditorTest, ALearnedParameterGoesToAFreeNrpnWhenItsKindIsFull) {
    TParamCtrlMap& map = unit->ControllerMap;
    map.Clear();
    // Takes all the CC numbers, 0 to 127, so none is left for the parameter to be learned.
    for (int32_t number = 0; number < 128; ++number) {
        map.AddMapping(cstCC, 0, 11, number);
    }
    // With NRPN 0 taken as well, the first free one is 1, which the dialog must propose.
    map.AddMapping(cstNRPN, 0, 12, 0);
    TAForm_ParamMapInfoDlg& editor = Open();
    WhenModalShown<TfrmMapController>([](TfrmMapController& dialog) {
        EXPECT_EQ(dialog.ControllerKind(), cstNRPN);
        EXPECT_EQ(dialog.Number(), 1);
        EXPECT_EQ(dialog.TargetIndex(), 10);
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    });
    // Opens the mapping dialog with kind, number and parameter already filled in; the action above
    // only checks them and presses OK.
    editor.MapParameter(10, cstCC);
    EXPECT_EQ(
        messages.Texts(),
        std::vector<std::string>{
            "The type of controller is not available or all indexes used up. It will defer to NRPN or RPN."});
    ASSERT_NE(map.GetRow(cstNRPN, 1, 0), nullptr);
    EXPECT_EQ(map.GetRow(cstNRPN, 1, 0)->Target, 10);
    // The list follows the mapping to the kind it was given, not the CC that was asked for.
    EXPECT_EQ(editor.Filter(), cfNRPN);
}

// The top-level windows of type Window.
template <class Window> int Windows() {
    int count = 0;
    // Hidden windows are in this list too, so a window that was closed but not deleted is still
    // counted.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        count += dynamic_cast<Window*>(window) != nullptr ? 1 : 0;
    }
    return count;
}

// One calculator serves the editor; it goes with the editor, closed by the user or with its plug-in.
TEST_F(ControllerMapEditorTest, TheEditorAndItsCalculatorGoWhenClosedOrWithThePlugin) {
    // The closing by the user comes first because it leaves the unit alive for the second round,
    // which destroys it.
    for (const bool closedByUser : {true, false}) {
        SCOPED_TRACE(closedByUser);
        TAForm_ParamMapInfoDlg& editor = Open();
        QTest::mouseClick(editor.btnMsbLsb, Qt::LeftButton);
        // The second click must bring back the same calculator instead of opening another.
        QTest::mouseClick(editor.btnMsbLsb, Qt::LeftButton);
        EXPECT_EQ(Windows<TfrmRPNXCalculator>(), 1);
        ASSERT_NE(editor.Calculator, nullptr);
        EXPECT_TRUE(editor.Calculator->isVisible());
        TDSPPLuginX* plugin = unit.get();
        if (closedByUser) {
            editor.close();
            // Closing leaves the deletion to a posted event, and no event loop runs here to
            // deliver it, so it is sent by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            // Nothing is posted or sent in this case: editor and calculator must be gone by the
            // time the unit's destruction returns.
            unit.reset();
        }
        EXPECT_EQ(FindParamMapWindow(*plugin), nullptr);
        EXPECT_EQ(Windows<TAForm_ParamMapInfoDlg>(), 0);
        EXPECT_EQ(Windows<TfrmRPNXCalculator>(), 0);
    }
}

} // namespace
