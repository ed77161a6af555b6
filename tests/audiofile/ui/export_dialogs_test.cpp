/*
 * Drives the save, format chooser and Vorbis tag dialogs as real Qt widgets with no user present.
 * A test hands a dialog an options, format or tags object, works its controls through method
 * calls, clicks or keys, and reads the outcome from the controls, that object, the ini or the
 * presets file. Message boxes go to a recorder and library loading passes through a hook, so a
 * test can choose the answers and make a codec appear absent. The fixture sets this process-wide
 * state up before each test.
 */
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

#include "audiofile/codec_libraries.h"
#include "audiofile/mp3_encoders.h"
#include "audiofile/ui/export_format_dialog.h"
#include "audiofile/ui/save_audio_dialog.h"
#include "audiofile/ui/vorbis_tags_dialog.h"
#include "audiofile/vorbis_tags.h"
#include "base/folders.h"
#include "base/help_command.h"
#include "base/ini_helpers.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_lists.h"
#include "platform/loaded_library.h"
#include "support/message_recorder.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

// Processing events lets the widget lay itself out and paint before the picture is taken. The
// widget stays visible afterwards, and the picture is not compared with anything.
void SavePicture(QWidget& widget, const std::string& name) {
    widget.show();
    QApplication::processEvents();
    widget.grab().save(QString::fromStdString((sw::test::PictureOutputDir() / (name + ".png")).string()));
}

// Fresh folders, settings ini and codec libraries (those in missing refused) for every test;
// message boxes are recorded and questions answered with answer.
class ExportDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        // Libraries left loaded by an earlier test would not be loaded again, and the hook would
        // have no say over them.
        FreeCodecLibraries();
        // The hook looks at missing at the moment of each load, so a test can fill the set after
        // SetUp. It refers to this fixture, which is why TearDown must put the previous hook back.
        previousHook =
            LoadedLibrary::SetLoadHook([this](const std::string& name) { return !missing.count(name); });
        dir = (sw::test::ScratchDir() / "dialogs").string() + "/";
        fs::remove_all(dir);
        fs::create_directories(dir + "System");
        gSystemDir = dir + "System/";
        OpenGlobalIni(dir + "settings.ini");
        messages = std::make_unique<MessageRecorder>(true);
        InstallExportFormatDialog();
    }
    void TearDown() override {
        SetAudioFormatDialogHandler({});
        SetHelpCommandHandler({});
        messages.reset();
        CloseGlobalIni();
        FreeCodecLibraries();
        LoadedLibrary::SetLoadHook(previousHook);
    }
    void AnswerQuestions(bool answer) {
        // The old recorder goes first because a plain assignment would construct the new one while
        // the old still exists. The new one also starts with an empty list of boxes.
        messages.reset();
        messages = std::make_unique<MessageRecorder>(answer);
    }
    static std::string Name(const TAForm_SaveAudioFile& dialog) {
        return dialog.edtFilename->text().toStdString();
    }
    static std::string FirstLine(const TQuickListBox* list) { return list->item(0)->text().toStdString(); }
    std::string Presets() const { return gSystemDir + kFormatPresetsFile; }

    std::string dir;
    std::set<std::string> missing;
    LoadedLibrary::LoadHook previousHook;
    std::unique_ptr<MessageRecorder> messages;
    // The dialogs write their outcome into this object, so tests read it after OK to see what was
    // chosen.
    RExportOptions options;
};

TEST_F(ExportDialogsTest, TheNameTakesTheExtensionOfTheChosenFormat) {
    ASSERT_TRUE(InitMp3Encoders());
    options.FileName = dir + "a.wav";
    TAForm_SaveAudioFile dialog(options, false);
    EXPECT_EQ("Export Audio File", dialog.windowTitle().toStdString());
    // The prompt, 30 formats and "Other..." make 32 entries, so format n of the list sits at index
    // 1 + n, as the calls below spell out.
    ASSERT_EQ(32, dialog.cmbxCommonFormat->count());
    EXPECT_EQ("Pick Format", dialog.cmbxCommonFormat->itemText(0).toStdString());
    EXPECT_EQ("Other...", dialog.cmbxCommonFormat->itemText(31).toStdString());
    EXPECT_EQ(32, dialog.cmbxCommonFormat->maxVisibleItems());
    EXPECT_EQ("Export style :- PCM", FirstLine(dialog.lbFormat));

    dialog.cmbxCommonFormat->setCurrentIndex(1 + 15); // MP3 Normal Quality
    EXPECT_EQ(dir + "a.mp3", Name(dialog));
    EXPECT_EQ("Export style :- MP3 using L.A.M.E.", FirstLine(dialog.lbFormat));
    // The list returns to its prompt after each choice. Choosing the same format again is then
    // still a change of index, which the combo box reports.
    EXPECT_EQ(0, dialog.cmbxCommonFormat->currentIndex());
    SavePicture(dialog, "save_audio_file_dialog");

    dialog.cmbxCommonFormat->setCurrentIndex(1 + 6); // Wav 24 Bit 44100hz
    EXPECT_EQ(dir + "a.wav", Name(dialog));
    EXPECT_EQ(24, options.Format.PCMFormat.wBitsPerSample);

    dialog.edtFilename->setText(QString::fromStdString(dir + "noext"));
    // OK adds the extension of the current format, left at WAV by the choice above. No such file
    // exists yet, so no question is asked.
    dialog.OkClick();
    EXPECT_EQ(mrOk, dialog.result());
    EXPECT_EQ(dir + "noext.wav", options.FileName);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(ExportDialogsTest, ABlankNameOrARefusedOverwriteKeepsTheDialogOpen) {
    std::ofstream(dir + "exists.wav") << "old";
    options.FileName = dir + "exists.wav";
    TAForm_SaveAudioFile dialog(options, true);
    EXPECT_EQ("Save Audio File", dialog.windowTitle().toStdString());
    dialog.edtFilename->setText("   ");
    dialog.OkClick();
    EXPECT_NE(mrOk, dialog.result());
    EXPECT_EQ(std::vector<std::string>{"error: Must have a filename ..."}, messages->boxes);

    // Switching to the answer "no" also drops the recorded error, so the list below holds just the
    // overwrite question.
    AnswerQuestions(false);
    dialog.edtFilename->setText(QString::fromStdString(dir + "exists.wav"));
    dialog.OkClick();
    EXPECT_NE(mrOk, dialog.result());
    EXPECT_EQ(std::vector<std::string>{"ask: That file already exists , do you want to overwrite it ?"},
              messages->boxes);
    EXPECT_EQ(dir + "exists.wav", options.FileName);

    AnswerQuestions(true);
    // The refused dialog is still usable: a second OK asks again and this time goes through.
    dialog.OkClick();
    EXPECT_EQ(mrOk, dialog.result());
}

// OK in Export mode keeps the formats in the presets file and the three settings in the ini;
// Save mode neither reads nor writes the presets file.
TEST_F(ExportDialogsTest, ExportOkKeepsPresetsAndSettingsSaveModeLeavesThePresets) {
    {
        options.FileName = dir + "out.wav";
        TAForm_SaveAudioFile dialog(options, false);
        EXPECT_TRUE(dialog.cbxNormalize->isChecked());
        EXPECT_TRUE(dialog.cbxForceAllData->isChecked());
        // isVisibleTo tells whether the group would appear along with the dialog. isVisible would
        // be false in any case, as the dialog has not been shown.
        EXPECT_FALSE(dialog.gbExportWhat->isVisibleTo(&dialog));
        dialog.cmbxCommonFormat->setCurrentIndex(1 + 3); // Wav 16 Bit 22050hz Mono
        dialog.cbxNormalize->setChecked(false);
        dialog.cmbxExportType->setCurrentIndex(1);
        dialog.OkClick();
        ASSERT_EQ(mrOk, dialog.result());
    }
    EXPECT_EQ(kFormatPresetsSize, fs::file_size(Presets()));
    // The default differs from the expected value here and in the next two reads, so a key that
    // was not written fails the check.
    EXPECT_EQ(1, IniReadInteger("SAVEAUDIOFILEDLG", "EXPORTWHAT", -1));
    EXPECT_FALSE(IniReadBool("SAVEAUDIOFILEDLG", "NORMALIZE", true));
    EXPECT_TRUE(IniReadBool("SAVEAUDIOFILEDLG", "FORCEALLDATA", false));
    EXPECT_FALSE(options.WholeWave);
    EXPECT_FALSE(options.Normalize);
    EXPECT_TRUE(options.ForceAllData);

    // The next export starts from the stored format and settings.
    RExportOptions next;
    next.FileName = dir + "next.wav";
    {
        // The options object is new, so the 22050 Hz rate can come only from the presets file and
        // the two settings only from the ini.
        TAForm_SaveAudioFile dialog(next, false);
        EXPECT_FALSE(dialog.cbxNormalize->isChecked());
        EXPECT_EQ(1, dialog.cmbxExportType->currentIndex());
        EXPECT_EQ(22050u, next.Format.PCMFormat.nSamplesPerSec);
    }

    // With the file gone, any write to it in Save mode would show as a new file.
    fs::remove(Presets());
    RExportOptions save;
    save.FileName = dir + "saved.wav";
    TAForm_SaveAudioFile dialog(save, true);
    dialog.cmbxCommonFormat->setCurrentIndex(1 + 5);
    dialog.OkClick();
    ASSERT_EQ(mrOk, dialog.result());
    EXPECT_FALSE(fs::exists(Presets()));
}

TEST_F(ExportDialogsTest, EnterIsOkAfterFittingTheNameAndEscIsCancel) {
    options.FileName = dir + "song.mp3";
    {
        TAForm_SaveAudioFile dialog(options, true);
        // Set up before exec, which does not return until the dialog closes; the key press
        // therefore happens while the dialog is running.
        WhenModalShown<TAForm_SaveAudioFile>([](TAForm_SaveAudioFile& d) {
            d.edtFilename->setFocus();
            QTest::keyClick(d.edtFilename, Qt::Key_Return);
        });
        EXPECT_EQ(mrOk, dialog.exec());
    }
    // The format was PCM while the name ended in .mp3, so Enter corrected the extension before
    // accepting.
    EXPECT_EQ(dir + "song.wav", options.FileName);
    options.FileName = dir + "other.wav";
    TAForm_SaveAudioFile dialog(options, true);
    WhenModalShown<TAForm_SaveAudioFile>([](TAForm_SaveAudioFile& d) {
        // Esc is the Cancel button's window shortcut, which reaches only the active window; on a
        // loaded machine the platform can activate the dialog after it is shown.
        QApplication::setActiveWindow(&d);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(mrCancel, dialog.exec());
    EXPECT_EQ(dir + "other.wav", options.FileName);
}

TEST_F(ExportDialogsTest, HelpButtonsAskForTheirContexts) {
    std::vector<int> contexts;
    SetHelpCommandHandler({[&](int context) { contexts.push_back(context); }});
    // Neither dialog is shown or run: the clicks alone must reach the handler, in this order,
    // which the expected list repeats.
    TAForm_SaveAudioFile save(options, true);
    save.Button3->Click();
    TAudioFormat format;
    TAForm_ExportFormat chooser(format);
    chooser.ButtonHelp->Click();
    EXPECT_EQ((std::vector<int>{1305, 1303}), contexts);
}

TEST_F(ExportDialogsTest, AStyleWhoseLibraryIsMissingFallsBackToPcmInTheList) {
    // Has to come before InitMp3Encoders, which is where the library is looked for.
    missing = {kLameLibrary};
    InitMp3Encoders();
    TAudioFormat format;
    TAForm_ExportFormat dialog(format);
    EXPECT_EQ("Audio Format", dialog.windowTitle().toStdString());
    ASSERT_EQ(6, dialog.cbStyle->count());
    dialog.cbStyle->setCurrentIndex(3);
    ASSERT_EQ("LAME MP3", dialog.cbStyle->currentText().toStdString());
    // Selecting an entry does not apply it; StyleClick does. Since the library is refused, it
    // reports that and moves both the list and the format back to PCM.
    dialog.StyleClick();
    EXPECT_EQ(
        std::vector<std::string>{"info: libmp3lame.so.0 is not present or not in the proper directory."},
        messages->boxes);
    EXPECT_EQ("PCM", dialog.cbStyle->currentText().toStdString());
    EXPECT_EQ(kStylePCM, format.Style);
    EXPECT_EQ(format.StyleDescription(), dialog.moStyleInfo->toPlainText().toStdString());
    SavePicture(dialog, "export_format_dialog");
}

// The chooser's Cancel keeps the style a click applied: the save dialog's name and description
// follow it.
TEST_F(ExportDialogsTest, AStyleClickedInTheChooserAndCancelledStillShowsInNameAndDescription) {
    // The style is accepted only if its library loads, so the test stops here when it does not.
    ASSERT_TRUE(InitVorbisDll());
    options.FileName = dir + "name.wav";
    TAForm_SaveAudioFile dialog(options, true);
    // Applies Ogg Vorbis inside the chooser and then cancels it. Button4 below opens the chooser
    // and returns once it is closed, so the checks after it see the final state.
    WhenModalShown<TAForm_ExportFormat>([](TAForm_ExportFormat& chooser) {
        chooser.cbStyle->setCurrentIndex(4);
        chooser.StyleClick();
        chooser.Button2->Click();
    });
    dialog.Button4->Click();
    EXPECT_EQ(kStyleOggVorbis, options.Format.Style);
    EXPECT_EQ(dir + "name.ogg", Name(dialog));
    EXPECT_EQ("Export style :- Ogg Vorbis", FirstLine(dialog.lbFormat));
}

TEST_F(ExportDialogsTest, TheTagDialogEditsTheTextsAndOnlySomeAreKept) {
    // Only the artist is in the ini, so the title loads empty. The date is filled in although
    // nothing is stored for it.
    IniWriteString("AUDIOTAGS", "ARTIST", "Stored Artist");
    TVorbisComment tags = LoadVorbisTags();
    EXPECT_EQ("", tags.Title);
    EXPECT_EQ("Stored Artist", tags.Artist);
    EXPECT_FALSE(tags.Date.empty());
    // Longer than the field allows: the edit cuts it to 125 characters, and OK writes that shorter
    // text back although the album was not touched.
    tags.Album = std::string(200, 'x');
    TfrmOggVorbisTags dialog(tags);
    EXPECT_EQ("Vorbis File Info", dialog.windowTitle().toStdString());
    EXPECT_EQ(125, dialog.edtAlbum->text().size());
    SavePicture(dialog, "vorbis_tags_dialog");
    // SavePicture left the dialog visible; it is hidden so that exec shows it afresh as a modal
    // dialog.
    dialog.hide();
    WhenModalShown<TfrmOggVorbisTags>([](TfrmOggVorbisTags& d) {
        d.edtTitle->setFocus();
        QTest::keyClicks(d.edtTitle, "New Title");
        QTest::keyClick(d.edtTitle, Qt::Key_Return);
    });
    EXPECT_EQ(mrOk, dialog.exec());
    EXPECT_EQ("New Title", tags.Title);
    EXPECT_EQ(std::string(125, 'x'), tags.Album);
    StoreVorbisTags(tags);
    // The default "none" tells a key that was not written from one stored empty. Title and date
    // belong to one recording and are not kept, while the album is.
    EXPECT_EQ("none", IniReadString("AUDIOTAGS", "TITLE", "none"));
    EXPECT_EQ("none", IniReadString("AUDIOTAGS", "DATE", "none"));
    EXPECT_EQ(std::string(125, 'x'), IniReadString("AUDIOTAGS", "ALBUM", ""));
}

} // namespace
