#include "program_fixture.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "document/wave_file_object.h"
#include "platform/window_messages.h"
#include "shell/ui/main_form.h"
#include "support/modal_dialog.h"
#include "support/sparse_wave.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

// File > Save of a document whose work copy grew past 4 GB, through the program's windows and its
// own message boxes: one box says that a WAV file holds at most 4 GB and which formats of the
// export can hold it, and the file stays as it was. The work copy's audio is holes, so the
// document's 4.3 GB take kilobytes; it is not drawn, as a scan of those holes takes seconds. How
// long the refusal took goes into the test's report (--gtest_output=xml) as SaveMs.
TEST_F(ProgramTest, SaveOfADocumentPast4GBShowsOneMessageAndLeavesTheFile) {
    if (!KeepsHoles(sw::test::ScratchDir().string()))
        GTEST_SKIP() << "the scratch folder keeps no holes";
    ASSERT_TRUE(StartAsProgram());
    TAAForm_WaveEditorMainForm& frame = Frame();
    TWaveFileObject& document = ShowWithDocument("long.wav");
    ASSERT_FALSE(document.Info->DirectEdit);
    const std::string file = document.Filename;
    document.GraphicEnabled = false;
    document.CloseWorkStream();
    // 1,074,500,000 frames, which the file's 16-bit stereo takes 4,298,000,000 bytes for.
    fs::resize_file(document.Work.FileName(), uint64_t(1074500000) * document.Info->WorkFormat.nBlockAlign);
    document.OpenWorkStream(true);
    document.SetModified(true);
    ASSERT_EQ(document.LengthInFrames(), 1074500000);
    const TFileState before = FileState(file);

    std::vector<std::string> shown;
    WhenModalShown<QMessageBox>([&shown](QMessageBox& box) {
        shown.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
        SavePicture(box, "save-past-the-wave-limit");
        box.button(QMessageBox::Ok)->click();
    });
    const auto start = std::chrono::steady_clock::now();
    frame.File1->popup(frame.mapToGlobal(QPoint(20, 20)));
    QTest::mouseClick(frame.File1, Qt::LeftButton, {}, frame.File1->actionGeometry(frame.Save1).center());
    ProcessPostedMessages();
    RecordProperty("SaveMs", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count()));
    EXPECT_EQ(sw::test::StopPendingModalWatches(), 0) << "no box appeared";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("\"" + file +
                            "\" was not saved: as a WAV file the document would be 4,298,000,044 "
                            "bytes long, and a WAV file holds at most 4 GB (4,294,967,303 bytes). Of the "
                            "formats File > Export offers, "),
              std::string::npos)
        << shown[0];
    EXPECT_EQ(FileState(file), before);
    EXPECT_TRUE(document.Modified);
    // The document is let go unsaved.
    document.SetModified(false);
}

} // namespace
