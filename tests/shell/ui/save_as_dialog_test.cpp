/*
 * Drives the Save As command from the frame's action to the file on disk, typing names into the
 * real dialog. The steps run in a callback while the dialog is open, and they collect the recorded
 * message boxes for each name. The checks on those boxes, on the folder and on the document's new
 * file name follow once the action has returned.
 */
#include "program_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "document/wave_file_object.h"
#include "shell/ui/main_form.h"
#include "shell/ui/media_dialogs.h"
#include "shell/ui/startup_window.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

// Cut to the bytes actually read: a shorter file gives a shorter string and a missing one an empty
// string, so a comparison fails instead of matching padding.
std::string FirstBytes(const fs::path& file, size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), std::streamsize(count));
    return bytes.substr(0, size_t(in.gcount()));
}

// Save As writes WAV files: a name of another format keeps the dialog open and says so, and
// nothing is written until the name fits; a name without an ending becomes a .wav file.
TEST_F(ProgramTest, SaveAsTellsThatItWritesWavAndWritesNothingUnderAnotherFormatsName) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    InstallMediaSaveDialog(&frame);
    frame.show();
    ASSERT_TRUE(frame.OpenFile(Wav("source.wav")));
    TWaveFileObject& document = *frame.ActiveDocument();
    const fs::path folder = sw::test::ScratchDir() / "saved";
    fs::create_directories(folder);
    const char* names[] = {"x.mp3", "x.FLAC", "x.aiff"};
    std::vector<std::vector<std::string>> boxesPerName;
    bool stayedOpen = true;
    // Registered before the action is triggered, because the trigger returns only after the dialog
    // has closed.
    WhenModalShown<TSaveMediaDialog>([&](TSaveMediaDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Save As ...");
        dialog.setDirectory(QString::fromStdString(folder.string()));
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        for (const char* typed : names) {
            // Emptied for each name, so that every entry of boxesPerName holds just the boxes that
            // one attempt raised.
            messages.boxes.clear();
            name->setText(typed);
            QMetaObject::invokeMethod(&dialog, "accept");
            boxesPerName.push_back(messages.boxes);
            // Stays false once any attempt has closed the dialog.
            stayedOpen = stayedOpen && dialog.isVisible();
        }
        SavePicture(dialog, "save-as-another-format");
        // Drops the last refusal, so the later check for no boxes covers only the accepted name
        // "x", which becomes x.wav.
        messages.boxes.clear();
        name->setText("x");
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    frame.SaveAs2->trigger();
    EXPECT_TRUE(stayedOpen);
    // Must hold before the loop indexes the three entries; it also fails if the dialog never
    // appeared.
    ASSERT_EQ(boxesPerName.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxesPerName[i],
                  std::vector<std::string>{std::string("error: Save As writes WAV files, and \"") + names[i] +
                                           "\" is the name of another format. Give the file a "
                                           "name ending in .wav, or use Export to write other "
                                           "formats."});
    }
    EXPECT_TRUE(messages.boxes.empty());
    for (const char* name : names)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    EXPECT_EQ(FirstBytes(folder / "x.wav", 4), "RIFF");
    EXPECT_EQ(document.Filename, (folder / "x.wav").string());
}

} // namespace
