#include "program_fixture.h"

#include <filesystem>
#include <sys/stat.h>

#include "document/wave_file_object.h"
#include "options/wave_options.h"
#include "shell/ui/main_form.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

// File > Save of a document opened with a work copy through a symbolic link saves into the file
// the link leads to, the link staying; a file the user made read-only is not written over, and the
// user is told so once, the edit kept for another Save.
TEST_F(ProgramTest, FileSaveWritesWhereTheLinkLeadsAndLeavesAReadOnlyFileAlone) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    gWaveOptions->PCMDirect = false;
    const fs::path folder = sw::test::ScratchDir() / "music";
    fs::create_directories(folder / "links");
    fs::rename(Wav("linked.wav"), folder / "linked.wav");
    fs::create_symlink("../linked.wav", folder / "links" / "linked.wav");
    const auto size = fs::file_size(folder / "linked.wav");

    ASSERT_TRUE(frame.OpenFile((folder / "links" / "linked.wav").string()));
    TWaveFileObject* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    document->SetLoop(1000, 2000);
    Choose(*frame.Edit1, "Delete");
    frame.Save1->trigger();
    EXPECT_EQ(messages.boxes, std::vector<std::string>{});
    EXPECT_TRUE(fs::is_symlink(folder / "links" / "linked.wav")) << "the link became a file of its own";
    EXPECT_EQ(fs::file_size(folder / "linked.wav"), size - 1000 * 4) << "the file the link leads to";
    EXPECT_FALSE(document->Modified);

    const std::string readOnly = Wav("read-only.wav");
    ASSERT_EQ(0, ::chmod(readOnly.c_str(), 0444));
    ASSERT_TRUE(frame.OpenFile(readOnly));
    document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    document->SetLoop(1000, 2000);
    Choose(*frame.Edit1, "Delete");
    messages.boxes.clear();
    frame.Save1->trigger();
    EXPECT_EQ(messages.boxes,
              std::vector<std::string>{"error: Error saving file \"" + readOnly +
                                       "\": the file is read-only. The file was not changed."});
    EXPECT_EQ(fs::file_size(readOnly), size);
    EXPECT_TRUE(document->Modified);
    ::chmod(readOnly.c_str(), 0644);
}

} // namespace
