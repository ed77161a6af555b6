/*
 * Checks the parameter dialogs from both sides: the labels, bars and enabled states a user sees,
 * and the values the Show functions return. Each step queues an action for the next modal dialog,
 * then calls the blocking Show function, and the action must close the dialog for that call to
 * return. Many tests show a dialog more than once, since what it stores on OK or Cancel decides
 * how it opens next time. The fixture fails a test whose queued action never ran.
 */
#include "shell/ui/parameter_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <filesystem>
#include <gtest/gtest.h>

#include "base/folders.h"
#include "base/help_command.h"
#include "base/ini_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/track_bar.h"
#include "dialog_fixture.h"
#include "document/document_dialogs.h"
#include "options/wave_options.h"
#include "platform/ini_file.h"
#include "shell/ui/audio_file_fx_dialog.h"
#include "shell/ui/fade_dialog.h"
#include "shell/ui/format_dialogs.h"
#include "shell/ui/paste_options_dialog.h"
#include "shell/ui/scale_dialog.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"

namespace {

// The argument is the child's object name and must match exactly: the result of findChild is used
// without a null test.
void Click(QWidget& dialog, const char* button) {
    dialog.findChild<TQuickButtonX*>(button)->Click();
}

// Every dialog a test acts on must have appeared: otherwise its checks never ran.
class ParameterDialogsTest : public DialogTest {
protected:
    void TearDown() override {
        EXPECT_EQ(sw::test::StopPendingModalWatches(), 0) << "a dialog the test acts on never appeared";
        DialogTest::TearDown();
    }
};

// Bar positions are tenths of a percent, and the returned level is a factor: position 10000 shows
// as 1000.00 % and comes back as 10.0, while 1000 shows as 100.00 % and comes back as 1.0.
TEST_F(ParameterDialogsTest, FadeOpensAtFullAndSilentLevelsAndGivesTheBarsOnOk) {
    WhenModalShown<TAForm_Fade>([this](TAForm_Fade& d) {
        EXPECT_EQ("Fade", d.windowTitle());
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool));
        EXPECT_EQ("100.00 %", d.lblLeftStart->text());
        EXPECT_EQ("0.00 %", d.lblRightEnd->text());
        EXPECT_EQ(250, d.tbLeftStart->tickInterval());
        EXPECT_EQ(10000, d.tbRightEnd->maximum());
        SavePicture(d, "fade_dialog.png");
        // The preset swaps the opening levels, so the left start falls to silence and the right
        // end rises to full.
        Click(d, "btnFadeIn");
        EXPECT_EQ("0.00 %", d.lblLeftStart->text());
        EXPECT_EQ("100.00 %", d.lblRightEnd->text());
        d.tbRightEnd->setValue(10000);
        EXPECT_EQ("1000.00 %", d.lblRightEnd->text());
        Click(d, "btnHelp");
        // Return is sent to the dialog itself and has the effect of OK. Help was clicked before it
        // and left the dialog open.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&d, &enter);
    });
    TFadeChoice choice;
    ASSERT_TRUE(ShowFadeDialog(choice));
    EXPECT_EQ(0.0f, choice.LeftStart);
    EXPECT_EQ(1.0f, choice.LeftEnd);
    EXPECT_EQ(10.0f, choice.RightEnd);
    EXPECT_EQ(std::vector<int>{TAForm_Fade::kHelpContext}, helpContexts);

    WhenModalShown<TAForm_Fade>([](TAForm_Fade& d) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &escape);
    });
    EXPECT_FALSE(ShowFadeDialog(choice));
}

TEST_F(ParameterDialogsTest, ScaleLocksItsBarsAndKeepsThemPerModeEvenOnCancel) {
    WhenModalShown<TAForm_Scale>([](TAForm_Scale& d) {
        EXPECT_EQ("Scale waveform data", d.windowTitle());
        EXPECT_EQ("100.00 %", d.lblLChannelPct->text());
        EXPECT_EQ("Percentage strength of operation for  Right channel", d.sbRChannel->toolTip());
        // Locked before the right bar moves, so the left bar has to follow to 2500, shown as
        // 250.00 %.
        d.cbxLockLeftRight->click();
        d.sbRChannel->setValue(2500);
        EXPECT_EQ(2500, d.sbLChannel->value());
        EXPECT_EQ("250.00 %", d.lblLChannelPct->text());
        EXPECT_EQ("250.00 %", d.lblRChannelPct->text());
        SavePicture(d, "scale_dialog.png");
        Click(d, "btnCancel");
    });
    TScaleChoice choice;
    choice.Mode = TScaleMode::Scale;
    EXPECT_FALSE(ShowScaleDialog(choice));
    // Opened after the dialog has closed, so it reads what was stored in spite of Cancel.
    const TIniFile options(gSystemDir + kOptionsIniFileName);
    EXPECT_EQ(2500, options.ReadInteger("SCALE", "LEFTPOS", 0));
    EXPECT_TRUE(options.ReadBool("SCALE", "LOCKLEFTRIGHT", false));

    WhenModalShown<TAForm_Scale>([this](TAForm_Scale& d) {
        EXPECT_EQ("Quantize waveform data", d.windowTitle());
        // The mode keeps a position of its own: the bar opens at 1.000, not at the 2500 just
        // stored for Scale. The label shows thousandths here, so 250 reads 0.250.
        EXPECT_EQ("1.000", d.lblLChannelPct->text());
        EXPECT_FALSE(d.sbRChannel->isEnabled());
        EXPECT_FALSE(d.rgChannels->isEnabled());
        EXPECT_FALSE(d.cbxLockLeftRight->isEnabled());
        d.sbLChannel->setValue(250);
        EXPECT_EQ("0.250", d.lblLChannelPct->text());
        Click(d, "btnHelp");
        Click(d, "btnOk");
    });
    choice.Mode = TScaleMode::Quantize;
    choice.DocumentChannels = 1;
    ASSERT_TRUE(ShowScaleDialog(choice));
    EXPECT_EQ(0.25f, choice.Left);
    // The right bar is disabled and keeps its opening value while the left one changes.
    EXPECT_EQ(1.0f, choice.Right);
    EXPECT_EQ(std::vector<int>{1290}, helpContexts);

    WhenModalShown<TAForm_Scale>([](TAForm_Scale& d) {
        EXPECT_EQ(2500, d.sbRChannel->value());
        EXPECT_TRUE(d.cbxLockLeftRight->isChecked());
        Click(d, "btnCancel");
    });
    choice.Mode = TScaleMode::Scale;
    // The result is not needed; the checks are in the action above, which finds the Scale position
    // and lock unchanged by the Quantize run.
    ShowScaleDialog(choice);
}

TEST_F(ParameterDialogsTest, FormatDialogSelectsTheRecordAndWritesAConsistentFormat) {
    WAVEFORMATEX format{};
    MakeWaveFormat(1, 22050, 8, format);
    WhenModalShown<TAForm_GetFormatEx>([](TAForm_GetFormatEx& d) {
        EXPECT_EQ("Format", d.windowTitle());
        EXPECT_EQ("22050", d.cbSamplerate->currentText());
        EXPECT_EQ("Mono", d.cbChannels->currentText());
        EXPECT_EQ("8", d.cbBitsize->currentText());
        EXPECT_FALSE(d.cbxFloat->isEnabled());
        EXPECT_EQ(17, d.cbSamplerate->count());
        SavePicture(d, "format_dialog.png");
        d.cbSamplerate->setCurrentText("48000");
        d.cbChannels->setCurrentIndex(1);
        d.cbBitsize->setCurrentText("16");
        Click(d, "btnOk");
    });
    ASSERT_TRUE(ShowGetFormatDialog(format, 1300));
    EXPECT_EQ(WAVE_FORMAT_PCM, format.wFormatTag);
    // The derived fields must follow the new choice: 2 channels of 2 bytes make a block of 4, and
    // 48000 * 4 = 192000 bytes a second.
    EXPECT_EQ(4, format.nBlockAlign);
    EXPECT_EQ(192000u, format.nAvgBytesPerSec);

    WhenModalShown<TAForm_GetFormatEx>([](TAForm_GetFormatEx& d) {
        // The size comes first: the float box is disabled at 8 and 24 bits, as the checks before
        // and after this step show.
        d.cbBitsize->setCurrentText("32");
        d.cbxFloat->setChecked(true);
        Click(d, "btnOk");
    });
    ASSERT_TRUE(ShowGetFormatDialog(format, 1300));
    EXPECT_EQ(WAVE_FORMAT_IEEE_FLOAT, format.wFormatTag);
    WhenModalShown<TAForm_GetFormatEx>([](TAForm_GetFormatEx& d) {
        EXPECT_TRUE(d.cbxFloat->isChecked());
        // Leaving 32 bits while float is ticked must bring the tag back to PCM, or the record
        // would claim 24-bit float samples.
        d.cbBitsize->setCurrentText("24");
        EXPECT_FALSE(d.cbxFloat->isEnabled());
        Click(d, "btnOk");
    });
    ASSERT_TRUE(ShowGetFormatDialog(format, 1300));
    EXPECT_EQ(WAVE_FORMAT_PCM, format.wFormatTag);
    EXPECT_EQ(24, format.wBitsPerSample);
}

TEST_F(ParameterDialogsTest, AFormatOfAnotherSizeSelectsNoBitSizeAndCannotBeConfirmed) {
    WAVEFORMATEX format{};
    MakeWaveFormat(2, 12000, 16, format);
    // Changes only the sample size after the record was built, to a value the dialog's list does
    // not offer.
    format.wBitsPerSample = 12;
    const WAVEFORMATEX before = format;
    WhenModalShown<TAForm_ConvertFormat>([](TAForm_ConvertFormat& d) {
        EXPECT_EQ("Convert Sample Type", d.windowTitle());
        EXPECT_EQ("12000 khz , 2 channels , at 12 bps", d.lblFromFormat->text());
        EXPECT_EQ("44100", d.cbSamplerate->currentText());
        // With no matching entry nothing is selected, and OK stays disabled until a size is
        // chosen.
        EXPECT_EQ(-1, d.cbBitsize->currentIndex());
        EXPECT_FALSE(d.btnOk->isEnabled());
        SavePicture(d, "convert_format_dialog.png");
        d.cbBitsize->setCurrentText("16");
        EXPECT_TRUE(d.btnOk->isEnabled());
        Click(d, "btnHelp");
        Click(d, "btnCancel");
    });
    EXPECT_FALSE(ShowConvertFormatDialog(format));
    // Compares the whole record, so a cancelled dialog may not alter a single field.
    EXPECT_EQ(0, std::memcmp(&before, &format, sizeof format));
    EXPECT_EQ(std::vector<int>{1285}, helpContexts);
}

TEST_F(ParameterDialogsTest, PasteOpensOnReplaceAndThenOnTheLastConfirmedMode) {
    WhenModalShown<TfrmPasteOptions>([](TfrmPasteOptions& d) {
        EXPECT_EQ("Paste...", d.windowTitle());
        EXPECT_EQ(1, d.rgMode->ItemIndex());
        EXPECT_FALSE(d.cbxNormalize->isVisible());
        SavePicture(d, "paste_dialog.png");
        d.rgMode->SetItemIndex(2);
        Click(d, "btnOk");
    });
    TPasteOptions options;
    ASSERT_TRUE(ShowPasteOptionsDialog(options));
    EXPECT_EQ(2, options.Mode);
    WhenModalShown<TfrmPasteOptions>([](TfrmPasteOptions& d) {
        EXPECT_EQ(2, d.rgMode->ItemIndex());
        d.rgMode->SetItemIndex(0);
        Click(d, "btnCancel");
    });
    EXPECT_FALSE(ShowPasteOptionsDialog(options));
    // The cancelled choice of 0 was not stored. The default of -1 is no value used here, so 2 must
    // come from the ini.
    EXPECT_EQ(2, IniReadInteger("SONWICKPASTEOPTIONS", "MODE", -1));
}

TEST_F(ParameterDialogsTest, EffectApplyPresetsShowOrHideTheFadeControls) {
    WhenModalShown<TModalDialog_AudioFileFX>([](TModalDialog_AudioFileFX& d) {
        EXPECT_EQ("Audio File FX", d.windowTitle());
        EXPECT_FALSE(d.tbFadeIn->isVisible());
        Click(d, "btnSmoothFade");
        EXPECT_TRUE(d.tbFadeIn->isVisible());
        EXPECT_EQ("0.40", d.lblFadeIn->text());
        Click(d, "btnShortFade");
        EXPECT_EQ("0.04", d.lblFadeOut->text());
        // The bar counts hundredths, so 40 shows as 0.40, replacing the short preset's 0.04.
        d.tbFadeIn->setValue(40);
        EXPECT_EQ("0.40", d.lblFadeIn->text());
        SavePicture(d, "effect_apply_dialog.png");
        Click(d, "btnNoFade");
        // The preset turns amplitude matching on and fading off, and the fade controls disappear
        // with it.
        EXPECT_TRUE(d.cbxMatchAmplitude->isChecked());
        EXPECT_FALSE(d.cbxFade->isChecked());
        EXPECT_FALSE(d.tbFadeIn->isVisible());
        EXPECT_FALSE(d.lblFadeOut->isVisible());
        Click(d, "btnCancel");
    });
    TEffectApplyChoice choice;
    EXPECT_FALSE(ShowEffectApplyDialog(choice));
    // Matching was ticked when the dialog was cancelled, so false shows that Cancel stores
    // nothing.
    EXPECT_FALSE(IniReadBool("AUDIOFXDLG", "MATCHAMP", false));

    WhenModalShown<TModalDialog_AudioFileFX>([](TModalDialog_AudioFileFX& d) {
        Click(d, "btnSmoothFade");
        Click(d, "btnOk");
    });
    ASSERT_TRUE(ShowEffectApplyDialog(choice));
    EXPECT_TRUE(choice.MatchAmplitude && choice.Fade);
    // The choice holds the bar position as it stands: the smooth preset's 0.40 comes back as 40,
    // and the ini stores the same number for the fade in.
    EXPECT_EQ(40, choice.FadeOut);
    EXPECT_EQ(40, IniReadInteger("AUDIOFXDLG", "FADEIN", 0));
}

} // namespace
