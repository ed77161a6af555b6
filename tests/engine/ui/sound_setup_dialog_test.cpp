/*
 * Drives the sound setup dialog and its options dialog with real clicks against an engine on the
 * test driver, then checks the engine's settings, the saved settings file and the message boxes
 * shown. Each test connects the engine first, because the dialogs read from it when opened and
 * write back to it. The fixture records the boxes and notifications, and AnswerQuestions decides
 * whether a question gets Yes or No.
 */
#include "controls/ui/widget_pictures.h"
#include "engine/engine_fixture.h"
#include "support/modal_dialog.h"

#include "controls/ui/audio_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/track_bar.h"
#include "engine/engine_settings.h"
#include "engine/ui/engine_options_dialog.h"
#include "engine/ui/sound_setup_dialog.h"

#include <QTest>
#include <filesystem>

namespace {

// The sound setup dialog on the engine over the test driver, shown (not modal) so that its buttons
// can be clicked as a user would.
class SoundSetupDialogTest : public EngineTest {
protected:
    // Prepare comes before show, so the widgets hold the engine's present state when a test first
    // looks at them. The dialog keeps a pointer to the engine and must be destroyed before the
    // engine is disconnected.
    std::unique_ptr<TAForm_SoundSetup> Open() {
        auto dialog = std::make_unique<TAForm_SoundSetup>(&Engine());
        dialog->Prepare();
        dialog->show();
        return dialog;
    }
};

// The list index and the engine's driver type are the same number: 0 for the default device, 1 for
// ALSA, 2 for JACK.
TEST_F(SoundSetupDialogTest, ListsTheLinuxDriversAndShowsTheEnginesType) {
    Connect();
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Media Server");
    ASSERT_EQ(dialog->cbxAudioDriver->count(), 3);
    EXPECT_EQ(dialog->cbxAudioDriver->itemText(0), "Default Device");
    EXPECT_EQ(dialog->cbxAudioDriver->itemText(1), "ALSA");
    EXPECT_EQ(dialog->cbxAudioDriver->itemText(2), "JACK");
    EXPECT_EQ(dialog->cbxAudioDriver->currentIndex(), 0);
    EXPECT_FALSE(dialog->btnMIDIsetup->isVisible());
    EXPECT_FALSE(dialog->Label4->isVisible());
    EXPECT_TRUE(dialog->btnDriverSetup->isVisible());
    SavePicture(*dialog, "sound_setup");

    // A choice reaches the engine at once, without OK. The second dialog then starts at index 2
    // because it takes its selection from the engine and not from the first dialog.
    dialog->cbxAudioDriver->setCurrentIndex(1);
    EXPECT_EQ(Engine().DriverType(), 1);
    dialog->cbxAudioDriver->setCurrentIndex(2);
    EXPECT_EQ(Engine().DriverType(), 2);
    EXPECT_TRUE(boxes->boxes.empty());
    auto again = Open();
    EXPECT_EQ(again->cbxAudioDriver->currentIndex(), 2);
}

TEST_F(SoundSetupDialogTest, ChoosingJackWithoutAServerFallsBackToAlsa) {
    Connect();
    // The replaced service has to be applied before the dialog makes its choice, otherwise JACK
    // would be accepted as in the test above.
    installer->Services().asioDriversInstalled = [] { return false; };
    installer->Apply();
    auto dialog = Open();
    dialog->cbxAudioDriver->setCurrentIndex(2);
    // The refusal of type 2 must show in both places: the engine ends on type 1 and the list moves
    // with it, so the two never disagree after the fallback.
    EXPECT_EQ(Engine().DriverType(), 1);
    EXPECT_EQ(dialog->cbxAudioDriver->currentIndex(), 1);
    EXPECT_EQ(dialog->cbxAudioDriver->currentText(), "ALSA");
    ASSERT_EQ(boxes->boxes.size(), 1u);
    // rfind with position 0 tests for a prefix, so the box has to be an information box but its
    // wording is left free.
    EXPECT_EQ(boxes->boxes[0].rfind("info: ", 0), 0u);
}

TEST_F(SoundSetupDialogTest, OkWithoutAnOutputDeviceAsksByDriver) {
    // With no outputs there is no device for OK to find, which is what brings up the questions
    // below.
    Connect({.Outputs = 0});
    const std::string defaultQuestion =
        "ask: The audio driver is not active. You probably do not have a soundcard or on-board sound. "
        "Continue anyway?";
    const std::string alsaQuestion =
        "ask: The ALSA audio driver does not seem to be active. If there is a problem, please restart and "
        "choose the relevant devices for the ALSA driver. Would you like to choose the device now?";

    auto dialog = Open();
    // Until AnswerQuestions is called the fixture answers No, so this first click leaves the
    // dialog open.
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << "No keeps the dialog";
    EXPECT_EQ(boxes->boxes, std::vector<std::string>{defaultQuestion});
    // This also starts a new list of boxes. The later comparisons rely on that, since they expect
    // only the boxes shown after the latest call.
    AnswerQuestions(true);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), mrOk);

    dialog = Open();
    // The ALSA question turns the answers round: Yes keeps the dialog open so that a device can be
    // chosen, and No closes it. For the default driver Yes closes and No stays.
    dialog->cbxAudioDriver->setCurrentIndex(1);
    AnswerQuestions(true);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << "Yes: choose the device now";
    EXPECT_EQ(boxes->boxes,
              (std::vector<std::string>{alsaQuestion, "info: Click the DRIVER setup button and choose "
                                                      "the right device, or just use the default "
                                                      "device option."}));
    AnswerQuestions(false);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible()) << "No: go on without a device";
    EXPECT_EQ(boxes->boxes, std::vector<std::string>{alsaQuestion});

    // JACK is let through without a question even though there are still no outputs.
    dialog = Open();
    dialog->cbxAudioDriver->setCurrentIndex(2);
    AnswerQuestions(false);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible()) << "JACK closes at once";
    EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(SoundSetupDialogTest, OkWithAnOutputDeviceClosesWithoutAQuestion) {
    Connect();
    auto dialog = Open();
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), mrOk);
    EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(SoundSetupDialogTest, ResetDeletesTheSettingsFileAndRestoresTheDefaults) {
    Connect();
    // Values other than the defaults are saved first, so the reset has something to undo: type 1
    // goes back to 0, dither depth 2500 to 1000 and timer interval 9 to 3.
    Engine().SetDriverType(1);
    Engine().SetDitherDepth(2500);
    Engine().SetTimerInterval(9);
    Engine().SaveSettings();
    // Without this the later check that the file is gone could pass because it had never been
    // written.
    ASSERT_TRUE(std::filesystem::exists(EngineSettingsFileName()));
    auto dialog = Open();
    EXPECT_EQ(dialog->cbxAudioDriver->currentIndex(), 1);
    QTest::mouseClick(dialog->btnReset, Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(EngineSettingsFileName()));
    EXPECT_EQ(boxes->Texts(), std::vector<std::string>{"Sound settings reset."});
    EXPECT_EQ(Engine().Settings().DitherDepth, 1000);
    EXPECT_EQ(Engine().Settings().TimerInterval, 3);
    // The reset must leave a working engine behind, and the open dialog must follow it back to the
    // default driver.
    EXPECT_TRUE(Engine().IsOpen());
    EXPECT_EQ(dialog->cbxAudioDriver->currentIndex(), 0);
}

// The options dialog through "Other Options ...": what it stores is saved and the engine restarts
// with it; a later run of the program reads it back.
TEST_F(SoundSetupDialogTest, OtherOptionsAreStoredSavedAndSurviveARestart) {
    Connect();
    // The check box has the opposite sense of the setting, so MIDI switched off here is seen as a
    // checked box in the dialog, and one click on it switches MIDI on.
    Engine().SetMidiEnabled(false);
    // What connecting and the line above queued is delivered first and then thrown away, so a
    // timer notification found later can only come from the options dialog.
    Engine().FlushNotifications();
    notifications.clear();
    auto dialog = Open();
    // The handler has to be in place before the button is clicked: the options dialog is modal,
    // and the click returns only after the handler has closed it.
    WhenModalShown<TAForm_EngineOptions>([](TAForm_EngineOptions& options) {
        // The depth is kept in thousandths, so 1000 is shown as "1.00" and the slider value 2500
        // as "2.50".
        EXPECT_EQ(options.lblDitherDepth->text(), "1.00");
        EXPECT_TRUE(options.cbxMidiEnabled->isChecked());
        SavePicture(options, "engine_options");
        options.tbDitherDepth->setValue(2500);
        EXPECT_EQ(options.lblDitherDepth->text(), "2.50");
        QTest::mouseClick(options.cbxMidiEnabled, Qt::LeftButton);
        QTest::mouseClick(options.cbxQuantizeData, Qt::LeftButton);
        QTest::mouseClick(options.cbxDitherData, Qt::LeftButton);
        QTest::mouseClick(options.cbxOPenInputFirst, Qt::LeftButton);
        QTest::mouseClick(options.cbxShowSetupAfterCrash, Qt::LeftButton);
        // Two different numbers let the check below tell which setting each edit fills.
        options.aeTimerInterval->SetValue(7);
        options.aeTimerResolution->SetValue(12);
        QTest::mouseClick(options.btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(dialog->btnOtherOptions, Qt::LeftButton);

    // The same check runs twice: on the running engine, and on a new one that can know these
    // values only from the saved file.
    const auto check = [](const TSPEngineSettings& settings) {
        EXPECT_EQ(settings.DitherDepth, 2500);
        EXPECT_TRUE(settings.MidiEnabled) << "unchecking \"Disable All Midi\" enables MIDI";
        EXPECT_TRUE(settings.QuantizeData);
        EXPECT_TRUE(settings.DitherData);
        EXPECT_FALSE(settings.OpenInputFirst);
        EXPECT_FALSE(settings.ShowSetupAfterCrash);
        EXPECT_EQ(settings.TimerResolution, 7) << "\"Interval\" holds the resolution";
        EXPECT_EQ(settings.TimerInterval, 12) << "\"Resolution\" holds the interval";
    };
    check(Engine().Settings());
    // The stored 2500 is divided by 1000 to give the scale the engine works with.
    EXPECT_FLOAT_EQ(Engine().DitherScale(), 2.5f);
    EXPECT_NE(std::find(notifications.begin(), notifications.end(), kTimerSettingsChanged),
              notifications.end())
        << "the engine restarted";

    dialog.reset();
    Disconnect();
    // This proves that the old engine is gone, so the values checked next were read back and not
    // merely still in memory.
    ASSERT_EQ(SoundEngine(), nullptr);
    Connect();
    check(Engine().Settings());
}

// The options dialog is opened directly here. Moving the slider and clicking the box change only
// its widgets; the engine keeps its depth of 1000 and MIDI enabled because nothing is stored
// before OK.
TEST_F(SoundSetupDialogTest, CancelledOptionsStoreNothing) {
    Connect();
    TAForm_EngineOptions options(Engine());
    options.show();
    EXPECT_FALSE(options.cbxAudioEnabled->isVisible());
    EXPECT_FALSE(options.cbxStartInputFirst->isEnabled());
    options.tbDitherDepth->setValue(4000);
    QTest::mouseClick(options.cbxMidiEnabled, Qt::LeftButton);
    QTest::mouseClick(options.btnCancel, Qt::LeftButton);
    EXPECT_EQ(options.result(), mrCancel);
    EXPECT_EQ(Engine().Settings().DitherDepth, 1000);
    EXPECT_TRUE(Engine().Settings().MidiEnabled);
}

} // namespace
