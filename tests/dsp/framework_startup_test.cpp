/*
 * Checks setup steps that leave their results in globals, and the steps that undo them. The
 * clipboard path tests point gWindowsDir at a folder, a plain file or nothing, run the init step
 * and read the paths it left; the fixture's teardown then resets both. The voice and buffer table
 * tests have no fixture, so each calls the matching free step itself and checks that the pointers
 * are null afterwards.
 */
#include "base/buffer_mem.h"
#include "base/folders.h"
#include "dsp/clipboard_files.h"
#include "dsp/framework_tables.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>

namespace {

// The clipboard steps with the shared folder inside this test's scratch folder; every global
// they touch is put back afterwards.
class ClipboardFilesTest : public testing::Test {
protected:
    void SetUp() override { savedWindowsDir_ = gWindowsDir; }
    void TearDown() override {
        gWindowsDir = savedWindowsDir_;
        DoneClipboardFiles();
    }

private:
    std::string savedWindowsDir_;
};

TEST_F(ClipboardFilesTest, FilesGoToTheTempFolderOfTheSharedFolder) {
    const std::filesystem::path shared = sw::test::ScratchDir() / "sonwick-shared";
    gWindowsDir = shared.string();
    EXPECT_TRUE(InitEnvelopeClipboardFile());
    InitValueMapClipboardFile();
    EXPECT_EQ(EnvelopeClipboardFile, (shared / "temp" / "MPEnvClipboard.mnv").string());
    EXPECT_EQ(ValueMapClipboardFile, (shared / "temp" / "DSPValueMapClipboard.map").string());
    // The test itself creates neither folder, so the init calls must have made the shared one
    // along with temp.
    EXPECT_TRUE(std::filesystem::is_directory(shared / "temp"));

    DoneClipboardFiles();
    EXPECT_TRUE(EnvelopeClipboardFile.empty());
    EXPECT_TRUE(ValueMapClipboardFile.empty());
}

TEST_F(ClipboardFilesTest, WithoutASharedFolderNothingIsSet) {
    gWindowsDir.clear();
    EXPECT_FALSE(InitEnvelopeClipboardFile());
    EXPECT_TRUE(EnvelopeClipboardFile.empty());
}

// A folder that cannot be made still leaves the path set; only the envelope step says so.
TEST_F(ClipboardFilesTest, AFolderThatCannotBeMadeLeavesThePathSet) {
    const std::filesystem::path blocker = sw::test::ScratchDir() / "a-file";
    // An ofstream creates no directories: without the parent, the blocker file would not exist and
    // the folder could be made after all.
    std::filesystem::create_directories(blocker.parent_path());
    { std::ofstream(blocker) << "x"; }
    // A regular file now stands where the shared folder should be, so no temp directory can be
    // created beneath it.
    gWindowsDir = blocker.string();
    EXPECT_FALSE(InitEnvelopeClipboardFile());
    EXPECT_EQ(EnvelopeClipboardFile, (blocker / "temp" / "MPEnvClipboard.mnv").string());
}

TEST_F(ClipboardFilesTest, MidiTrackTypeIsAMimeType) {
    RegisterMidiTrackClipboardFormat();
    EXPECT_EQ(MidiTrackClipboardFormat, "application/x-TarveskoMidiTrackData");
}

TEST(FrameworkTables, VoiceTableHoldsZeroCountsAtLevelFour) {
    InitVoiceTable();
    ASSERT_NE(VoiceTable, nullptr);
    EXPECT_EQ(sizeof(TVoiceEntry) * kVoiceCount, 240000u);
    for (int32_t i = 0; i < kVoiceCount; ++i) {
        ASSERT_EQ(VoiceTable[i].Count, 0);
        // Comparing bits demands an exact match: 0x40800000 is the single-precision 4.0, with
        // exponent field 129 for 2^2 and a zero fraction.
        ASSERT_EQ(std::bit_cast<uint32_t>(VoiceTable[i].Level), 0x40800000u);
    }
    FreeVoiceTable();
    EXPECT_EQ(VoiceTable, nullptr);
}

TEST(FrameworkTables, BufferPairTableIsClearedAndItsBlocksFreedAtExit) {
    ClearBufferPairTable();
    GetBufferMem(BufferPairTable[1][8].Raw, BufferPairTable[1][8].Data, 64);
    ASSERT_NE(BufferPairTable[1][8].Data, nullptr);
    FreeBufferPairTable();
    // Covers the pairs that were given no block as well as the one at [1][8].
    for (auto& row : BufferPairTable)
        for (const TBufferPair& pair : row) {
            EXPECT_EQ(pair.Raw, nullptr);
            EXPECT_EQ(pair.Data, nullptr);
        }
}

TEST(FrameworkTables, CreditsAndPassThrough) {
    EXPECT_NE(CreditsText.find("ZynAddSubFX"), std::string::npos);
    EXPECT_EQ(PassThrough(-17), -17);
}

} // namespace
