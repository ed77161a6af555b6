/*
 * Drives the calculator, parameter details, controller mapping and quick help dialogs with
 * simulated clicks and checks what their widgets and results show. Most tests build a dialog
 * themselves, show it and click it directly. A dialog that runs modally inside a call, as in
 * ShowQuickHelp, needs its WhenModalShown action registered first, because the call returns only
 * once the dialog has closed. Message boxes are read back from the messages member of PluginXTest,
 * and requests for a web page end in a handler registered for https.
 */
#include "../plugin_x_fixture.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_panel.h"
#include "platform/service_slot.h"
#include "plugin/midi_names.h"
#include "plugin/plugin_dialogs.h"
#include "plugin/ui/cell_grid.h"
#include "plugin/ui/map_controller_dialog.h"
#include "plugin/ui/parameter_details_dialog.h"
#include "plugin/ui/plugin_dialogs_ui.h"
#include "plugin/ui/quick_help_dialog.h"
#include "plugin/ui/rpnx_calculator.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

namespace {

using sw::test::TEditorUnit;

// The picture is not compared with another; the test fails only if the file cannot be written, and
// then goes on.
void SavePicture(QWidget& dialog, const std::string& name) {
    const auto path = sw::test::PictureOutputDir() / (name + ".png");
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(path.string()))) << path;
}

class ControllerDialogsTest : public PluginXTest {
protected:
    ControllerDialogsTest() {
        InitXsMidi();
        InstallPluginDialogs();
    }
    // A watch set by WhenModalShown whose dialog never came up is still pending here, so a dialog
    // that failed to open fails the test.
    ~ControllerDialogsTest() override { EXPECT_EQ(sw::test::StopPendingModalWatches(), 0); }

    // Being a member, it is constructed before the constructor body installs the dialogs and
    // destroyed after the destructor body has run.
    TServiceSeamsSnapshot seams;
};

TEST_F(ControllerDialogsTest, TheCalculatorConvertsAndLimitsItsNumbers) {
    TfrmRPNXCalculator calculator;
    calculator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calculator));
    // One of the two sides is typed and the other computed, but all three fields are compared
    // after the click, since the typed side may be rewritten to its limits too.
    struct Case {
        const char *Encoded, *Coarse, *Fine; // typed
        bool Encode;                         // else De-Encode
        const char *ShownEncoded, *ShownCoarse, *ShownFine;
    };
    // The encoded number is coarse * 128 + fine: 129 gives 1 and 1, and 127 * 128 + 127 = 16383 is
    // the highest. Numbers out of range are limited, so 200 becomes 127 and 3/-1 becomes 3 * 128 +
    // 0 = 384. Text that is no number counts as 0 but stays in its field, so x/5 encodes to 5.
    for (const Case& c :
         {Case{"129", "", "", false, "129", "1", "1"}, Case{"-5", "", "", false, "0", "0", "0"},
          Case{"99999", "", "", false, "16383", "127", "127"}, Case{"abc", "", "", false, "abc", "0", "0"},
          Case{"", "200", "127", true, "16383", "127", "127"}, Case{"", "3", "-1", true, "384", "3", "0"},
          Case{"", "x", "5", true, "5", "x", "5"}}) {
        SCOPED_TRACE(std::string(c.Encoded) + "/" + c.Coarse + "/" + c.Fine);
        // One calculator serves all the cases, so each field is set, even to empty, to keep the
        // last case's result from passing for this one.
        calculator.edtEncoded->setText(c.Encoded);
        calculator.edtCoarse->setText(c.Coarse);
        calculator.edtFine->setText(c.Fine);
        QTest::mouseClick(c.Encode ? calculator.btnEncode : calculator.btnDeEncode, Qt::LeftButton);
        EXPECT_EQ(calculator.edtEncoded->text(), c.ShownEncoded);
        EXPECT_EQ(calculator.edtCoarse->text(), c.ShownCoarse);
        EXPECT_EQ(calculator.edtFine->text(), c.ShownFine);
    }
    SavePicture(calculator, "rpnx_calculator");
}

TEST_F(ControllerDialogsTest, ParameterDetailsListTheControllersMappedToTheParameter) {
    TEditorUnit unit;
    TParamCtrlMap& map = unit.ControllerMap;
    map.Clear();
    // The mappings are added out of order on purpose: the lines come out as CC, RPN, NRPN and
    // pitch bend, with CC 2 before CC 74.
    map.AddMapping(cstNRPN, 0, 10, 3);
    map.AddMapping(cstPitchBend, 0, 10, 0);
    // AddMapping returns the row it made, and setting AsInteger on it adds "(Int)" to the line.
    map.AddMapping(cstCC, 0, 10, 74)->AsInteger = true;
    map.AddMapping(cstRPN, 0, 10, 5);
    map.AddMapping(cstCC, 0, 10, 2);
    map.AddMapping(cstCC, 1, 10, 9); // an internal controller of the same number, not the parameter
    map.AddMapping(cstChannelPressure, 0, 12, 0);
    EXPECT_EQ(ParameterMappingLines(unit, 10),
              (std::vector<std::string>{"Controller - 2", "Controller - 74 (Int)", "RPN - 5", "NRPN - 3",
                                        "Pitchbend"}));

    TModalForm_ParameterDetails dialog;
    dialog.Fill(unit, 10);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.lblName->text(), "Parameter Name: Depth");
    EXPECT_EQ(dialog.lblDetails->text(), "Details: How deep");
    EXPECT_EQ(dialog.lblIndex->text(), "Parameter Index: 10");
    ASSERT_EQ(dialog.lbControllers->count(), 5);
    EXPECT_EQ(dialog.lbControllers->item(1)->text(), "Controller - 74 (Int)");
    SavePicture(dialog, "parameter_details_dialog");
    // Filling the same dialog again replaces the five old lines. Parameter 13 has no mapping, so a
    // single explaining line stands in for an empty list.
    dialog.Fill(unit, 13);
    ASSERT_EQ(dialog.lbControllers->count(), 1);
    EXPECT_EQ(dialog.lbControllers->item(0)->text(), "No controllers currently mapped for parameter");
}

TEST_F(ControllerDialogsTest, TheMapControllerDialogOffersTheNumbersAndTargetsOfEachKind) {
    TEditorUnit unit;
    TfrmMapController dialog(unit);
    dialog.Initialise();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.cmbxNumber->count(), 128);
    // The extra row is the heading, so the first target is in row 1.
    EXPECT_EQ(dialog.dgParams->RowCount(), unit.NumParams + 1);
    dialog.SelectTarget(10);
    EXPECT_EQ(dialog.TargetIndex(), 10);
    SavePicture(dialog, "map_controller_dialog");

    dialog.SetControllerKind(cstRPN);
    // RPN numbers have 14 bits, 128 * 128 = 16384 of them, against 128 for CC.
    EXPECT_EQ(dialog.cmbxNumber->count(), 16384);
    dialog.SetNumber(5000);
    EXPECT_EQ(dialog.Number(), 5000);
    dialog.SetControllerKind(cstCC);
    // 5000 does not exist among the 128 CC numbers, so the choice is back at 0.
    EXPECT_EQ(dialog.Number(), 0);
    dialog.SetControllerKind(cstPitchBend);
    // Pitch bend has no number to choose, which leaves one entry in the list.
    EXPECT_EQ(dialog.cmbxNumber->count(), 1);
    EXPECT_EQ(dialog.ControllerKind(), cstPitchBend);

    dialog.SetTargetKind(1);
    dialog.SelectTarget(kCtrlKeyPressure);
    EXPECT_EQ(dialog.dgParams->Row(), 2); // channel pressure, key pressure and pitch bend come first
    // SelectTarget takes the controller's number, not its row, which differs because of the three
    // entries placed first.
    dialog.SelectTarget(7);
    EXPECT_EQ(dialog.TargetIndex(), 7);
    // This kind has no target to pick: the list is hidden and the index is -1, yet OK is accepted.
    dialog.SetTargetKind(2);
    EXPECT_FALSE(dialog.pnlParams->isVisible());
    EXPECT_EQ(dialog.TargetIndex(), -1);
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ControllerDialogsTest, TheMapControllerDialogRefusesOkWithoutATarget) {
    TEditorUnit unit;
    TfrmMapController dialog(unit);
    dialog.Initialise();
    dialog.SetTargetKind(3); // the unit's inputs have no links
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Unlike kind 2, this kind needs a target, so OK reports the problem and leaves the dialog
    // open.
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{
                                    "Please check that all selected indexes are valid before proceeding..."});
    EXPECT_TRUE(dialog.isVisible());
}

// The input targets are the links the plug-in lists in its input map.
TEST_F(ControllerDialogsTest, TheMapControllerDialogOffersTheLinksOfThePluginsInputMap) {
    struct TLinkedUnit : TEditorUnit {
        // Each pair is a port and a link; two pairs and the heading make the three rows expected
        // below.
        void ClearInputMap(TXInputMap& Map) override { Map = {{0, 0}, {1, 2}}; }
        std::string GetInputName(int32_t Port, int32_t Link) override {
            return "In " + std::to_string(Port) + "." + std::to_string(Link);
        }
    };
    TLinkedUnit unit;
    TfrmMapController dialog(unit);
    dialog.Initialise();
    dialog.SetTargetKind(3);
    EXPECT_EQ(dialog.dgParams->RowCount(), 3);
    dialog.SelectInput(1, 2);
    // For an input, TargetIndex is the port and SecondIndex the link.
    EXPECT_EQ(dialog.TargetIndex(), 1);
    EXPECT_EQ(dialog.SecondIndex(), 2);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.boxes.empty());
}

// Takes the requests to open a web page instead of a browser.
class PageOpener : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by the slot's name, so Open must stay a slot of a Q_OBJECT class under
    // this very name.
    PageOpener() { QDesktopServices::setUrlHandler("https", this, "Open"); }
    // The registration holds for the whole process and would otherwise reach into later tests.
    ~PageOpener() override { QDesktopServices::unsetUrlHandler("https"); }
    std::vector<QString> Opened;
public slots:
    void Open(const QUrl& Url) { Opened.push_back(Url.toString()); }
};

TEST_F(ControllerDialogsTest, QuickHelpShowsItsTextAndOpensThePageOnce) {
    PageOpener opener;
    TModalForm_QuickHelp dialog("https://example.org/unit");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QStringList lines = dialog.Memo->toPlainText().split('\n');
    // The highest index read below is 24, so a shorter text has to stop the test here.
    ASSERT_GE(lines.size(), 25);
    EXPECT_EQ(lines[0], "All knobs and value faders can be adjusted by selecting the control ");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[19], "see the menu on the button labelled \"Menu\". Then click the");
    EXPECT_EQ(lines[24], "menu item in the menu on the menu button.");
    SavePicture(dialog, "quick_help_dialog");
    QTest::mouseClick(dialog.btnInternet, Qt::LeftButton);
    EXPECT_EQ(opener.Opened, std::vector<QString>{"https://example.org/unit"});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A handler that cannot take the request stands for a desktop with no browser to start.
TEST_F(ControllerDialogsTest, QuickHelpTellsWhenNoBrowserOpensAndStaysOpen) {
    QObject nobody;
    // The plain QObject has no such slot, so the call fails and Qt reports the page as not opened,
    // without trying a real browser.
    QDesktopServices::setUrlHandler("https", &nobody, "NoSuchSlot");
    TModalForm_QuickHelp dialog("https://example.org/unit");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.btnInternet, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Could not start the web browser."});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(ControllerDialogsTest, QuickHelpOfAPluginWithoutAPageOpensTheDefaultPage) {
    PageOpener opener;
    TEditorUnit unit;
    WhenModalShown<TModalForm_QuickHelp>(
        [](TModalForm_QuickHelp& dialog) { QTest::mouseClick(dialog.btnInternet, Qt::LeftButton); });
    ShowQuickHelp(unit);
    // The opener receives only https addresses, so this also needs the default page to be one.
    EXPECT_EQ(opener.Opened, std::vector<QString>{kDefaultPluginWebPage});
}

} // namespace

#include "controller_dialogs_test.moc"
