/*
 * Runs the file association and about dialogs through TVandraWaveOptions, as a caller would. Each
 * step registers an action for the next modal dialog and then makes the blocking call, which
 * returns once the action has clicked a button. The ini opened at the start carries the ticked
 * boxes from one showing to the next.
 */
#include "shell/ui/options_dialogs.h"

#include "base/ini_helpers.h"
#include "options/wave_options.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"

#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_notebook.h"
#include "controls/ui/quick_panel.h"
#include <gtest/gtest.h>

namespace {

// Clicks Button's named button of the next modal dialog, after Change has been applied to it.
template <class Dialog, class Change> void ClickWhenShown(const char* button, Change change) {
    // Captures by value, because the action runs after this function has returned.
    WhenModalShown<Dialog>([=](Dialog& dialog) {
        change(dialog);
        dialog.template findChild<TQuickButtonX*>(button)->Click();
    });
}

TEST(FileAssociationsDialog, ShowsTheStatesOfItsLastOk) {
    OpenGlobalIni((sw::test::ScratchDir() / "Plovera_D.ini").string());
    InstallOptionsDialogs();
    TVandraWaveOptions options;

    ClickWhenShown<TfrmQuorlOptions>("btnOk", [](TfrmQuorlOptions& d) {
        EXPECT_EQ(d.windowTitle(), "Configure File Associations");
        EXPECT_EQ(d.size(), QSize(530, 231));
        EXPECT_EQ(d.Notebook->Pages().Strings(), QStringList{"Shell"});
        EXPECT_EQ(d.ButtonPanel->geometry(), QRect(424, 0, 106, 231));
        EXPECT_EQ(d.Notebook->geometry(), QRect(0, 0, 424, 231));
        d.grab().save(
            QString::fromStdString((sw::test::PictureOutputDir() / "file_associations.png").string()));
        for (auto* box : d.CheckBoxes)
            EXPECT_FALSE(box->isChecked());
        d.CheckBoxes[1]->setChecked(true);
        d.CheckBoxes[5]->setChecked(true);
    });
    EXPECT_TRUE(options.ShowOptionsDialog());
    EXPECT_TRUE(IniReadBool("SONWICKFILES", "MP3", false));
    // The default is true, so a false result proves that OK also wrote the unticked boxes.
    EXPECT_FALSE(IniReadBool("SONWICKFILES", "WAV", true));

    ClickWhenShown<TfrmQuorlOptions>("btnCancel", [](TfrmQuorlOptions& d) {
        EXPECT_TRUE(d.CheckBoxes[1]->isChecked());
        EXPECT_TRUE(d.CheckBoxes[5]->isChecked());
        EXPECT_FALSE(d.CheckBoxes[0]->isChecked());
        // Ticks the WAV box before Cancel; the stored value must stay false.
        d.CheckBoxes[0]->setChecked(true);
    });
    EXPECT_FALSE(options.ShowOptionsDialog());
    EXPECT_FALSE(IniReadBool("SONWICKFILES", "WAV", false));

    ClickWhenShown<TAForm_AboutEditor>(
        "btnOk", [](TAForm_AboutEditor& d) { EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool)); });
    options.ShowAbout();
    // Counts actions still waiting for a dialog. Their checks would otherwise be skipped without a
    // failure.
    EXPECT_EQ(sw::test::StopPendingModalWatches(), 0) << "a dialog the test acts on never appeared";
    SetOptionsDialogs({});
    CloseGlobalIni();
}

} // namespace
