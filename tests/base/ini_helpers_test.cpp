/*
 * Covers settings kept in ini files, both through the one global file and through functions that
 * take a file name. The global functions work on gIniFile between OpenGlobalIni and
 * CloseGlobalIni. While it is closed, reads return the caller's default and writes are dropped
 * without an error.
 */
#include "base/ini_helpers.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

std::string Scratch(const char* name) {
    return (sw::test::ScratchDir() / name).string();
}

TEST(GlobalIni, ClosedFileGivesDefaultsAndDropsWrites) {
    auto file = Scratch("Plovera_D.ini");
    CloseGlobalIni();
    IniWriteString("PATHS", "WAVE", "/x");
    IniWriteInteger("Sonwick", "MASTEROUTPUTAMP", 7);
    IniWriteBool("Sonwick", "MASTERTOOLBAR", false);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Each default differs from the value written above, so a write that was kept in memory would
    // show up here.
    EXPECT_EQ(IniReadString("PATHS", "WAVE", "/app/"), "/app/");
    EXPECT_EQ(IniReadInteger("Sonwick", "MASTEROUTPUTAMP", 50), 50);
    EXPECT_TRUE(IniReadBool("Sonwick", "MASTERTOOLBAR", true));
}

TEST(GlobalIni, EveryWriteIsOnDiskAndReopeningReadsIt) {
    auto file = Scratch("Plovera_D.ini");
    OpenGlobalIni(file);
    ASSERT_TRUE(gIniFile);
    IniWriteString("PATHS", "WAVE", "/music/");
    IniWriteInteger("Sonwick", "MASTEROUTPUTAMP", 80);
    IniWriteBool("Sonwick", "MASTERTOOLBAR", false);
    // Another reader of the file (the sibling product) sees the values at once.
    TIniFile other(file);
    EXPECT_EQ(other.ReadString("paths", "wave", ""), "/music/");
    EXPECT_EQ(other.ReadInteger("SONWICK", "MASTEROUTPUTAMP", 0), 80);
    EXPECT_FALSE(other.ReadBool("Sonwick", "MASTERTOOLBAR", true));

    // Opening again replaces the open file, and the value now comes from disk.
    OpenGlobalIni(file);
    EXPECT_EQ(IniReadString("PATHS", "WAVE", ""), "/music/");
    CloseGlobalIni();
    EXPECT_FALSE(gIniFile);
    EXPECT_EQ(IniReadInteger("Sonwick", "MASTEROUTPUTAMP", 50), 50);
}

TEST(GlobalIni, OtherIniFilesAreOpenedPerCall) {
    auto file = Scratch("idx.ini");
    EXPECT_EQ(IniFileReadInteger(file, "files", "reverb", -1), -1);
    // The missing file gave the default -1 just before; this write creates it, and the next call
    // opens it afresh.
    IniFileWriteInteger(file, "files", "reverb", 12);
    EXPECT_EQ(IniFileReadInteger(file, "FILES", "Reverb", -1), 12);
    // ReadSection returns the key names, not their values.
    EXPECT_EQ(TIniFile(file).ReadSection("files"), std::vector<std::string>{"reverb"});
}

} // namespace
