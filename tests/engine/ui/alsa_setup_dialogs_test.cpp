/*
 * Drives the two ALSA setup dialogs through their widgets and compares what they show and store
 * with the driver's output and input device lists. A dialog is filled from the lists by Prepare,
 * edited by setting values or sending Qt clicks and keys, and writes back on OK. The first fixture
 * works on test devices and also records message boxes and engine notifications, so a test can see
 * that a refused or cancelled dialog changed nothing. The second reads its devices from an ALSA
 * configuration set up by the test.
 */
#include "controls/ui/widget_pictures.h"
#include "engine/engine_fixture.h"

#include "controls/ui/audio_edit.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_notebook.h"
#include "controls/ui/track_bar.h"
#include "engine/ds_device.h"
#include "engine/ds_devices.h"
#include "engine/ds_driver.h"
#include "engine/ui/alsa_setup_dialog.h"
#include "engine/ui/default_sound_setup_dialog.h"
#include "support/alsa_test_config.h"

#include <QTest>

namespace {

// The driver dialogs over the test driver's lists: two output and two capture devices, the output
// list at its defaults (52000 chunks of 6 samples, 5872 ahead, 44100 Hz), the first of each active.
class AlsaSetupDialogTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Connect({.Outputs = 2, .Inputs = 2});
        for (TTestSoundDevices* list : {Driver().Outputs.get(), Driver().Inputs.get()}) {
            list->Device(0).Name = "null";
            list->Device(1).Name = "default";
            list->Devices[1]->Active = false;
        }
        // Connecting may leave notifications queued; delivering and dropping them here lets the
        // tests compare the exact sequence that OK produces, or expect none after Cancel.
        Engine().FlushNotifications();
        notifications.clear();
    }

    TSPAudioDevices& Outputs() { return *Driver().Outputs; }
    TSPAudioDevices& Inputs() { return *Driver().Inputs; }

    std::unique_ptr<TAForm_DirectSound> OpenAlsa() {
        auto dialog = std::make_unique<TAForm_DirectSound>(Driver(), Inputs(), Outputs());
        dialog->Prepare();
        dialog->show();
        return dialog;
    }

    std::unique_ptr<TAForm_DefaultSoundSetup> OpenDefault() {
        auto dialog = std::make_unique<TAForm_DefaultSoundSetup>(Driver(), Inputs(), Outputs());
        dialog->Prepare();
        dialog->show();
        return dialog;
    }
};

TEST_F(AlsaSetupDialogTest, ShowsTheListsAndTheirReadouts) {
    auto dialog = OpenAlsa();
    EXPECT_EQ(dialog->windowTitle(), "ALSA Setup");
    EXPECT_EQ(dialog->Notebook->Pages().Strings(), (QStringList{"ALSA Output", "ALSA Input", "About"}));
    ASSERT_EQ(dialog->lbOutput->count(), 2);
    EXPECT_EQ(dialog->lbOutput->item(0)->text(), "null");
    EXPECT_EQ(dialog->lbOutput->currentRow(), 0);
    EXPECT_EQ(dialog->tbBufCount->value(), 52000);
    EXPECT_EQ(dialog->tbBufSize->value(), 6);
    EXPECT_EQ(dialog->tbLatencyBuffers->value(), 5872);
    EXPECT_EQ(dialog->cbxOutputRate->currentText(), "44100");
    EXPECT_EQ(dialog->cbOutBits->currentText(), "16");
    // Lengths count the samples of both channels, so times are halved for stereo: 5872 chunks * 6
    // samples / 44100 Hz / 2 = 399 ms, and 52000 * 6 = 312000 samples give 3537 ms. At two bytes a
    // sample that is 624000 bytes, padded to seven digits.
    EXPECT_EQ(dialog->lblLatency->text(), "399 ms");
    EXPECT_EQ(dialog->lblBufferDuration->text(), "Buffer Duration :- 3537 ms");
    EXPECT_EQ(dialog->lblBufferLength->text(), "Length(samples)-312000");
    EXPECT_EQ(dialog->lblBufferSize->text(), "Size(bytes)-0,624,000");
    EXPECT_FALSE(dialog->cbxExclusive->isVisible());
    SavePicture(*dialog, "alsa_setup_output");

    dialog->Notebook->SetPageIndex(1);
    // The input list allows several selected rows at once, so selection is asked item by item,
    // where the output list is checked by its current row.
    ASSERT_EQ(dialog->lbInput->count(), 2);
    EXPECT_TRUE(dialog->lbInput->item(0)->isSelected());
    EXPECT_FALSE(dialog->lbInput->item(1)->isSelected());
    EXPECT_EQ(dialog->cbChannels->currentText(), "Stereo");
    EXPECT_EQ(dialog->cbInBitrate->currentText(), "16");
    // 52000 chunks exceed the field's 4096: the count shows 4096 and the latency stays below it.
    EXPECT_EQ(dialog->aeInBufCount->GetIntValue(), 4096);
    EXPECT_EQ(dialog->aeInLatencyBuffers->GetIntValue(), 1168);
    // 1168 * 6 / 44100 / 2 gives 79 ms. The totals use the shown count of 4096, not the stored
    // 52000: 4096 * 6 = 24576 samples, 279 ms and 49152 bytes.
    EXPECT_EQ(dialog->lblInputLatency->text(), "Latency :- 79 ms");
    EXPECT_EQ(dialog->lblInBufferDuration->text(), "Total Duration :- 279 ms");
    EXPECT_EQ(dialog->lblInBufferLength->text(), "Length (Samples) :- 24576");
    EXPECT_EQ(dialog->lblInBufferSize->text(), "Size (bytes) :- 0,049,152");
    SavePicture(*dialog, "alsa_setup_input");
    dialog->Notebook->SetPageIndex(2);
    SavePicture(*dialog, "alsa_setup_about");
}

TEST_F(AlsaSetupDialogTest, LatencyFollowsTheLockCount) {
    auto dialog = OpenAlsa();
    // The latency may reach at most the count minus 3. Setting 20 first and then a count of 12
    // shows that moving the count pulls the latency down to 9; setting 20 again shows that the
    // latency bar obeys the same limit.
    dialog->tbLatencyBuffers->setValue(20);
    dialog->tbBufCount->setValue(12);
    EXPECT_EQ(dialog->tbLatencyBuffers->value(), 9) << "moving the count";
    dialog->tbLatencyBuffers->setValue(20);
    EXPECT_EQ(dialog->tbLatencyBuffers->value(), 9) << "moving the latency";
    EXPECT_EQ(dialog->lblLatency->text(), "1 ms");
    dialog->tbBufCount->setValue(3);
    EXPECT_EQ(dialog->tbLatencyBuffers->value(), 2) << "1, held at the bar's lowest position";
    dialog->tbBufCount->setValue(4410);
    // 4410 chunks * 6 samples / 22050 Hz / 2 channels = 600 ms, so the readout must be recomputed
    // when only the rate changes.
    dialog->cbxOutputRate->setCurrentText("22050");
    EXPECT_EQ(dialog->lblBufferDuration->text(), "Buffer Duration :- 600 ms");

    dialog->aeInBufCount->SetValue(12);
    dialog->aeInLatencyBuffers->SetValue(20);
    dialog->aeInLatencyBuffers->Edit()->setFocus();
    // The input page has edit fields in place of bars. A key press in the focused editor sends the
    // change through the field's own input handling, and the limit 12 - 3 = 9 must then replace
    // the larger entry.
    QTest::keyClick(dialog->aeInLatencyBuffers->Edit(), Qt::Key_Up);
    EXPECT_EQ(dialog->aeInLatencyBuffers->GetIntValue(), 9);
}

TEST_F(AlsaSetupDialogTest, OkWithoutDevicesAsksAndNoKeepsTheDialog) {
    auto dialog = OpenAlsa();
    // Only the output list loses its selection here, so one question appears. The answer is still
    // the fixture's default, which has to be no for the dialog to stay open.
    dialog->lbOutput->clearSelection();
    QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes->boxes, std::vector<std::string>{"ask: No output device selected ! Continue anyway?"});
    EXPECT_TRUE(Outputs().Devices[0]->Active) << "nothing stored";

    dialog->lbOutput->setCurrentRow(0);
    dialog->lbInput->clearSelection();
    // This also starts a new record of boxes: the comparison below expects the input question
    // alone, without the earlier output one.
    AnswerQuestions(false);
    QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes->boxes, std::vector<std::string>{"ask: No input device selected ! Continue anyway?"});
    EXPECT_TRUE(Inputs().Devices[0]->Active);

    AnswerQuestions(true);
    dialog->lbOutput->clearSelection();
    QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), mrOk);
    EXPECT_EQ(boxes->boxes.size(), 2u);
    EXPECT_EQ(Outputs().ActiveCount(), 0);
    EXPECT_EQ(Inputs().ActiveCount(), 0);
}

// OK stores into the lists under a suspended engine and tells the clients the devices changed.
TEST_F(AlsaSetupDialogTest, OkStoresTheSettingsSafely) {
    auto dialog = OpenAlsa();
    dialog->lbOutput->setCurrentRow(1);
    // Some of these values are not stored as entered: 2 chunks become 4, a length of 9 becomes 10
    // and 32 output bits become 16. The checks below therefore differ from what the widgets were
    // given.
    dialog->tbBufCount->setValue(2);
    dialog->tbBufSize->setValue(9);
    dialog->cbxOutputRate->setCurrentText("48000");
    dialog->cbOutBits->setCurrentText("32");
    dialog->aeTimerInterval->SetValue(5);
    dialog->aeTimerResolution->SetValue(2);
    // Row 0 stays selected, since this list takes several rows; that is why two inputs are active
    // after OK.
    dialog->lbInput->item(1)->setSelected(true);
    dialog->aeInBufCount->SetValue(10);
    dialog->aeInBufSize->SetValue(32768);
    dialog->aeInLatencyBuffers->SetValue(4);
    dialog->cbxInputRate->setCurrentText("22050");
    dialog->cbInBitrate->setCurrentText("8");
    dialog->cbChannels->setCurrentText("Mono");
    QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), mrOk);
    EXPECT_TRUE(boxes->boxes.empty());

    EXPECT_FALSE(Outputs().Devices[0]->Active);
    EXPECT_TRUE(Outputs().Devices[1]->Active);
    EXPECT_EQ(Outputs().BufferCount, 4) << "a ring of fewer chunks never reaches the device";
    EXPECT_EQ(Outputs().BufferLength, 10) << "an odd length is raised to the next even one";
    // A count of 4 leaves 4 - 3 = 1 chunk of latency, although the list held 5872 before.
    EXPECT_EQ(Outputs().LatencyBuffers, 1);
    EXPECT_EQ(Outputs().Format.nSamplesPerSec, 48000u);
    EXPECT_EQ(Outputs().Format.wBitsPerSample, 16) << "output is always 16-bit";
    EXPECT_EQ(Outputs().Format.nChannels, 2);
    // A block is 2 channels * 2 bytes = 4 bytes, and 48000 of them a second make 192000. The input
    // below is mono 8-bit, one byte a block, so its byte rate equals its sample rate.
    EXPECT_EQ(Outputs().Format.nBlockAlign, 4);
    EXPECT_EQ(Outputs().Format.nAvgBytesPerSec, 192000u);
    EXPECT_EQ(Outputs().Context->SampleRate, 48000);
    EXPECT_EQ(Outputs().TimerPeriod, 5);
    EXPECT_EQ(Outputs().TimerResolution, 2);

    EXPECT_EQ(Inputs().ActiveCount(), 2);
    EXPECT_EQ(Inputs().BufferCount, 10);
    EXPECT_EQ(Inputs().BufferLength, 32768);
    EXPECT_EQ(Inputs().LatencyBuffers, 4);
    EXPECT_EQ(Inputs().Format.nSamplesPerSec, 22050u);
    EXPECT_EQ(Inputs().Format.nChannels, 1);
    EXPECT_EQ(Inputs().Format.wBitsPerSample, 8);
    EXPECT_EQ(Inputs().Format.nAvgBytesPerSec, 22050u);
    EXPECT_EQ(Inputs().Context->SampleRate, 22050);

    // The order matters: the engine is suspended first, and clients hear of the change before it
    // resumes. A suspend count of 0 afterwards shows that the calls were balanced.
    EXPECT_EQ(notifications, (std::vector<int32_t>{kEngineSuspended, kDevicesChanged, kEngineResumed}));
    EXPECT_EQ(Engine().SuspendCount(), 0);
    EXPECT_EQ(Driver().OutputInfo.Count(), 1);
    EXPECT_EQ(Driver().OutputInfo.Entries[0].Name, "default");

    auto again = OpenAlsa();
    EXPECT_EQ(again->lbOutput->currentRow(), 1);
    EXPECT_EQ(again->cbxOutputRate->currentText(), "48000");
    EXPECT_EQ(again->cbChannels->currentText(), "Mono");
    EXPECT_EQ(again->cbInBitrate->currentText(), "8");
}

TEST_F(AlsaSetupDialogTest, CancelStoresNothing) {
    auto dialog = OpenAlsa();
    dialog->lbOutput->setCurrentRow(1);
    dialog->tbBufCount->setValue(100);
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), mrCancel);
    EXPECT_TRUE(Outputs().Devices[0]->Active);
    EXPECT_EQ(Outputs().BufferCount, 52000);
    EXPECT_TRUE(notifications.empty());
}

TEST_F(AlsaSetupDialogTest, DefaultDeviceDialogShowsAndStoresBothGroups) {
    // The input list gets values of its own, so a mix-up of the two groups would show. The latency
    // read below is 1000 * 6 / 22050 / 2 = 136 ms, using the displayed length 6 and not the stored
    // 30.
    Inputs().SetBufferCount(2000);
    Inputs().SetLatencyBuffers(1000);
    Inputs().SetBufferLength(30);
    Inputs().SetSampleRate(22050, -1);
    auto dialog = OpenDefault();
    EXPECT_EQ(dialog->windowTitle(), "Default Sound Driver Setup");
    EXPECT_EQ(dialog->cmBufSize->count(), 17);
    EXPECT_EQ(dialog->cmBufSize->itemText(0), "4");
    EXPECT_EQ(dialog->cmBufSize->currentText(), "6");
    EXPECT_EQ(dialog->lblOutBufCount->text(), "52000");
    EXPECT_EQ(dialog->lblLatency->text(), "399 ms");
    EXPECT_EQ(dialog->lblBufferDuration->text(), "Buffer Duration :- 3537 ms");
    EXPECT_EQ(dialog->lblBufferLength->text(), "Length(samples)-312000");
    EXPECT_EQ(dialog->lblBufferSize->text(), "Size(bytes)-0,624,000");
    EXPECT_EQ(dialog->cmInBufSize->currentText(), "6") << "a stored length of 30 is not in the list";
    EXPECT_EQ(dialog->cmbxInputRate->currentText(), "22050");
    EXPECT_EQ(dialog->lblInBufCount->text(), "2000");
    EXPECT_EQ(dialog->lblInLatency->text(), "Latency :- 136 ms");
    EXPECT_EQ(dialog->lblInBufferDuration->text(), "Total Duration :- 272 ms");
    EXPECT_EQ(dialog->lblInBufferSize->text(), "Size (bytes) :- 0,024,000");
    EXPECT_FALSE(dialog->btnDefaults->isVisible());
    SavePicture(*dialog, "default_sound_setup");

    dialog->tbInLatencyBuffers->setValue(20);
    dialog->tbInBufCount->setValue(12);
    EXPECT_EQ(dialog->tbInLatencyBuffers->value(), 9);
    EXPECT_EQ(dialog->lblInBufCount->text(), "12");
    dialog->tbBufCount->setValue(1);
    dialog->cmBufSize->setCurrentText("20");
    dialog->cmbxOutputRate->setCurrentText("96000");
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), mrOk);
    EXPECT_EQ(Outputs().BufferCount, 4);
    EXPECT_EQ(Outputs().BufferLength, 20);
    EXPECT_EQ(Outputs().LatencyBuffers, 1);
    EXPECT_EQ(Outputs().Format.nSamplesPerSec, 96000u);
    EXPECT_EQ(Inputs().BufferCount, 12);
    // The length 6 that stood in for 30 is written back: OK stores what the combo box shows, even
    // where the user never touched it.
    EXPECT_EQ(Inputs().BufferLength, 6);
    EXPECT_EQ(Inputs().LatencyBuffers, 9);
    EXPECT_EQ(Inputs().Format.nChannels, 2);
    EXPECT_EQ(Inputs().Format.wBitsPerSample, 16);
    EXPECT_EQ(notifications, (std::vector<int32_t>{kEngineSuspended, kDevicesChanged, kEngineResumed}));
}

// The dialog over the ALSA driver's own lists: every device of ALSA's name hints, its null device
// among them, on both pages; the active output device is selected.
// The ALSA driver itself, with the settings of a fresh program folder.
class AlsaSetupRealDevicesTest : public EngineTest {};

TEST_F(AlsaSetupRealDevicesTest, ListsTheDevicesOfTheNameHints) {
    sw::test::AlsaTestConfig config({{"cardA", "Card A, Analog", ""}});
    // No engine is attached; the lists come from LoadDeviceSettings, which needs the configuration
    // above to be in place already. Being declared first, that configuration is also destroyed
    // last.
    TSPDirectSoundDriver driver(nullptr);
    driver.LoadDeviceSettings();
    TAForm_DirectSound dialog(driver, *driver.Inputs, *driver.Outputs);
    dialog.Prepare();
    dialog.show();
    const QStringList devices = {"Default test device",
                                 "Discard all samples (playback) or generate zero samples (capture)",
                                 "Card A, Analog"};
    for (const TQuickListBox* list : {dialog.lbOutput, dialog.lbInput}) {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        EXPECT_EQ(shown, devices) << list->objectName().toStdString();
    }
    EXPECT_EQ(dialog.lbOutput->currentRow(), 0);
    SavePicture(dialog, "alsa_setup_name_hints");
}

// The hidden "Exclusive" box shows the output list's flag and OK stores it back into the list and
// its devices; the box stays hidden.
TEST_F(AlsaSetupRealDevicesTest, TheHiddenExclusiveBoxKeepsTheOutputListsFlag) {
    sw::test::AlsaTestConfig config({{"cardA", "Card A, Analog", ""}});
    TSPDirectSoundDriver driver(nullptr);
    driver.LoadDeviceSettings();
    // A question raised by OK, for instance about an empty selection, would keep the dialog open
    // if answered no, and nothing would be stored.
    AnswerQuestions(true);
    // Both starting states are tried, each set on the list before a new dialog is built, so the
    // box is seen to follow the list and OK to store the opposite value.
    for (const bool exclusive : {true, false}) {
        driver.Outputs->SetExclusive(exclusive);
        TAForm_DirectSound dialog(driver, *driver.Inputs, *driver.Outputs);
        dialog.Prepare();
        dialog.show();
        EXPECT_FALSE(dialog.cbxExclusive->isVisible());
        EXPECT_EQ(dialog.cbxExclusive->isChecked(), exclusive);
        dialog.cbxExclusive->setChecked(!exclusive);
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), mrOk);
        EXPECT_EQ(driver.Outputs->Exclusive, !exclusive);
        for (std::size_t i = 0; i < driver.Outputs->Devices.size(); ++i)
            EXPECT_EQ(driver.Outputs->Device(static_cast<int>(i)).Exclusive, !exclusive) << i;
    }
}

} // namespace
