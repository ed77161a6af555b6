/*
 * Checks how TIniFile reads and writes INI files, looking both through its own calls and at the
 * raw bytes on disk. Scratch names a file, WriteText puts exact contents in it and ReadText
 * fetches them, both in binary so that line endings are compared as they are. Typed reads are
 * tested as views of the stored text that fall back to the caller's default. Objects are also
 * expected to follow changes made to the file by others.
 */
#include "platform/ini_file.h"

#include "support/test_env.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace {

std::filesystem::path Scratch(const char* name) {
    return sw::test::ScratchDir() / name;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(IniFile, ReadsHandWrittenFileInAnyCaseWithTrimmingAndQuotes) {
    auto file = Scratch("hand.ini");
    WriteText(file, "; a comment\n[paths]\nwave=/x\n  Spaced  =  padded value  \nquoted=\"q v\"\n"
                    "empty=\n[Other]\nwave=/y\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("PATHS", "WAVE", "def"), "/x");
    EXPECT_EQ(ini.ReadString("Paths", "spaced", "def"), "padded value");
    EXPECT_EQ(ini.ReadString("paths", "QUOTED", "def"), "q v");
    EXPECT_EQ(ini.ReadString("paths", "empty", "def"), "");
    // An empty value counts as present for a string but is no number, so the integer read gives
    // the default.
    EXPECT_EQ(ini.ReadInteger("paths", "empty", 7), 7);
    EXPECT_EQ(ini.ReadString("OTHER", "wave", "def"), "/y");
    EXPECT_EQ(ini.ReadString("paths", "missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("nosection", "wave", "def"), "def");
}

TEST(IniFile, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
    auto file = Scratch("new.ini");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("S", "K", 42), 42);
    EXPECT_FALSE(ini.SectionExists("S"));
    ASSERT_TRUE(ini.WriteInteger("S", "K", 5));
    // A new file gets CRLF line ends, whereas an existing one keeps its own.
    EXPECT_EQ(ReadText(file), "[S]\r\nK=5\r\n");
    EXPECT_EQ(ini.ReadInteger("s", "k", 42), 5);
}

TEST(IniFile, LongValuesAreNotCutAt255) {
    TIniFile ini(Scratch("long.ini"));
    for (size_t length : {255u, 300u, 4000u, 4095u}) {
        std::string value(length, 'v');
        value.back() = 'e';
        ASSERT_TRUE(ini.WriteString("S", "K", value));
        // A second object reads the value back, so it must have come from the disk.
        EXPECT_EQ(TIniFile(ini.FileName()).ReadString("S", "K", ""), value) << length;
    }
    ASSERT_TRUE(ini.WriteString("S", "K", std::string(5000, 'x')));
    EXPECT_EQ(ini.ReadString("S", "K", "").size(), kMaxIniValueLength);
    // A cut never splits a character.
    ASSERT_TRUE(ini.WriteString("S", "K", std::string(4094, 'x') + "\xC3\xA4"));
    // The value has 4096 bytes, one more than fits, since 4095 came back whole above. Cutting at
    // 4095 would leave half of the last character, so the cut moves back to 4094.
    EXPECT_EQ(ini.ReadString("S", "K", ""), std::string(4094, 'x'));
}

TEST(IniFile, IntegerForms) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // -99 is the default passed in and marks text that is refused. Hexadecimal may use all 32
    // bits, so $FFFFFFFF wraps to -1, but decimal 2147483648 is too large. One stray character
    // refuses the whole text: 12abc does not give 12.
    const Case cases[] = {
        {"31", 31},
        {"$1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-5", -5},
        {"+12", 12},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"2147483648", -99},
        {"$100000000", -99},
        {"abc", -99},
        {"1.5", -99},
        {"12abc", -99},
        {"$", -99},
        {"0x", -99},
        {"", -99},
        {"-", -99},
        {"$1G", -99},
    };
    TIniFile ini(Scratch("int.ini"));
    for (const auto& c : cases) {
        ASSERT_TRUE(ini.WriteString("N", "V", c.text));
        EXPECT_EQ(ini.ReadInteger("N", "V", -99), c.expected) << '"' << c.text << '"';
    }
}

TEST(IniFile, BooleansReadAsIntegers) {
    struct Case {
        const char* text;
        bool Default;
        bool expected;
    };
    // For numbers the default is the opposite of the expected result, so it cannot hide a failed
    // read. "yes" is no number and returns either default unchanged.
    const Case cases[] = {{"1", false, true},    {"2", false, true},  {"0", true, false},
                          {"yes", false, false}, {"yes", true, true}, {"$0", true, false}};
    TIniFile ini(Scratch("bool.ini"));
    for (const auto& c : cases) {
        ASSERT_TRUE(ini.WriteString("B", "V", c.text));
        EXPECT_EQ(ini.ReadBool("B", "V", c.Default), c.expected) << c.text;
    }
    ASSERT_TRUE(ini.WriteBool("B", "V", true));
    EXPECT_EQ(ini.ReadString("B", "V", ""), "1");
    ASSERT_TRUE(ini.WriteBool("B", "V", false));
    EXPECT_EQ(ini.ReadString("B", "V", ""), "0");
}

TEST(IniFile, WritesKeepTheRestOfTheFileAndItsLineEnding) {
    auto file = Scratch("keep.ini");
    WriteText(file, "; keep me\n[paths]\nwave=/x\n\n[other]\na=1\n");
    TIniFile ini(file);
    ASSERT_TRUE(ini.WriteString("PATHS", "WAVE", "/new"));
    ASSERT_TRUE(ini.WriteString("Paths", "NewKey", "n"));
    ASSERT_TRUE(ini.WriteString("Third", "b", "2"));
    // The replaced line keeps the key's old spelling. The new key follows the last key of its
    // section, before the blank line, and the new section goes to the end.
    EXPECT_EQ(ReadText(file), "; keep me\n[paths]\nwave=/new\nNewKey=n\n\n[other]\na=1\n[Third]\nb=2\n");
}

TEST(IniFile, LineBreaksInValuesCannotSplitTheFile) {
    auto file = Scratch("inject.ini");
    TIniFile ini(file);
    ASSERT_TRUE(ini.WriteString("PATHS", "WAVE", "/a\n[PATHS]\r\nOTHER=1"));
    ASSERT_TRUE(ini.WriteString("PATHS", "OTHER", "2"));
    // Each line break character becomes one space, so CRLF leaves two.
    EXPECT_EQ(ini.ReadString("PATHS", "WAVE", ""), "/a [PATHS]  OTHER=1");
    EXPECT_EQ(ini.ReadString("PATHS", "OTHER", ""), "2");
    EXPECT_EQ(ini.ReadSection("paths"), (std::vector<std::string>{"WAVE", "OTHER"}));
}

TEST(IniFile, EveryObjectSeesTheFileOnDisk) {
    auto file = Scratch("shared.ini");
    TIniFile a(file), b(file);
    // This read comes before the other object's write, so values kept in memory from here would
    // show up as stale below.
    EXPECT_EQ(b.ReadInteger("S", "K", 0), 0);
    ASSERT_TRUE(a.WriteInteger("S", "K", 1));
    EXPECT_EQ(b.ReadInteger("S", "K", 0), 1);
    WriteText(file, "[S]\nK=2\n");
    EXPECT_EQ(a.ReadInteger("S", "K", 0), 2);
    ASSERT_TRUE(b.WriteInteger("S", "J", 3));
    // The write through b must keep the K=2 that was put on disk without either object.
    EXPECT_EQ(a.ReadInteger("S", "K", 0), 2);
    EXPECT_EQ(a.ReadInteger("S", "J", 0), 3);
}

TEST(IniFile, SectionKeyNamesInFileOrderOnce) {
    auto file = Scratch("section.ini");
    WriteText(file, "[MainForm]\nCaption=a\nFile1.Caption=b\n;x=y\nnoequals\ncaption=dup\n[Next]\nz=1\n");
    // Comments, lines without an equals sign and the repeated key are skipped. The repeat differs
    // only in case, and the first spelling stays.
    EXPECT_EQ(TIniFile(file).ReadSection("mainform"), (std::vector<std::string>{"Caption", "File1.Caption"}));
    EXPECT_TRUE(TIniFile(file).ReadSection("missing").empty());
}

TEST(IniFile, FailedWriteReportsFalseAndChangesNothing) {
    TIniFile ini(Scratch("no-such-folder/x.ini"));
    EXPECT_FALSE(ini.WriteInteger("S", "K", 1));
    // The refused value is not kept in memory either, so the default comes back.
    EXPECT_EQ(ini.ReadInteger("S", "K", 9), 9);
}

TEST(IniFile, WriteKeepsSymlinkAndPermissionsAndLeavesNoTemporaryFile) {
    auto folder = Scratch("link");
    std::filesystem::create_directory(folder);
    auto real = folder / "real.ini";
    WriteText(real, "[S]\nK=1\n");
    ::chmod(real.c_str(), 0640);
    auto link = folder / "link.ini";
    std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(TIniFile(link).WriteInteger("S", "K", 2));
    // Replacing the link itself with a new file would leave a plain file here and the old value in
    // real.ini.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TIniFile(real).ReadInteger("S", "K", 0), 2);
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Just the real file and the link; a leftover temporary file would be a third entry.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

} // namespace
