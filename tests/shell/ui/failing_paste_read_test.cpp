// Edit > Paste on a document with a work copy, whose clipboard file fails to read part-way (EIO, as
// a failing disk gives it), as a user meets it: told once, the document as it was, nothing saved
// of the failed paste.
#include <QAction>
#include <QMenu>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "base/folders.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_group_box.h"
#include "document/undo_manager.h"
#include "document/wave_file_object.h"
#include "program_fixture.h"
#include "shell/ui/main_form.h"
#include "shell/ui/paste_options_dialog.h"
#include "support/failing_reads.h"
#include "support/modal_dialog.h"

namespace {

std::vector<char> FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ProgramTest, APasteWhoseClipboardFailsToReadLeavesTheDocumentAsItWasAndIsToldOnce) {
    RUN_WITH_FAILING_READS();
    ASSERT_TRUE(StartAsProgram());
    MessageBoxAnswerer boxes;
    TAAForm_WaveEditorMainForm& frame = Frame();
    TWaveFileObject& document = ShowWithDocument("song.wav");
    ASSERT_FALSE(document.Info->DirectEdit);
    const std::string song = document.Filename;
    const std::vector<char> file = FileBytes(song);
    // 20,000 frames to the clipboard; a delete undone and saved leaves Redo offered, nothing to
    // save.
    document.SetLoop(1000, 21000);
    MenuItem(*frame.Edit1, {"Copy"})->trigger();
    ProcessPostedMessages();
    document.SetLoop(30000, 31000);
    Choose(*frame.Edit1, "Delete");
    Choose(*frame.Edit1, "Undo Delete");
    frame.Save1->trigger();
    ProcessPostedMessages();
    ASSERT_TRUE(document.UndoManager->CanRedo());
    ASSERT_FALSE(document.Modified);
    ASSERT_TRUE(FileBytes(song) == file);
    ASSERT_TRUE(boxes.texts.empty());
    const std::vector<float> samples = Samples(document);
    const std::vector<std::string> steps = UndoSteps(document);
    document.SetLoop(5000, 5000);

    WhenModalShown<TfrmPasteOptions>([](TfrmPasteOptions& dialog) {
        dialog.rgMode->SetItemIndex(0);
        dialog.btnOk->Click();
    });
    // The clipboard's header is read twice, its samples by the third read.
    const int clipboard = sw::test::FailNthReadOf(gClipWaveFile, 3);
    Choose(*frame.Edit1, "Paste");
    const int reads = sw::test::ReadsCounted(clipboard);
    sw::test::StopFailingReads();
    EXPECT_GE(reads, 3) << "the clipboard was read";
    EXPECT_EQ(sw::test::StopPendingModalWatches(), 0) << "the paste dialog was shown";
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"ERROR :- Pasting Data . (READ)"});
    EXPECT_EQ(document.LengthInFrames(), 44100);
    EXPECT_TRUE(Samples(document) == samples);
    EXPECT_FALSE(document.Modified);
    EXPECT_EQ(UndoSteps(document), steps);
    EXPECT_FALSE(document.UndoManager->CanUndo());
    EXPECT_TRUE(document.UndoManager->CanRedo());

    frame.Save1->trigger();
    ProcessPostedMessages();
    EXPECT_TRUE(FileBytes(song) == file);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

} // namespace
