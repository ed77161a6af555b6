#include "platform/atomic_file.h"
#include "platform/file_name_length.h"
#include "platform/temp_beside.h"

#include "support/test_env.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// A name cut to the file system's length is one that can be created, and its last character is
// whole however the cut falls in a two-, three- or four-byte character.
TEST(FileNames, LongNamesAreCutToWhatTheFileSystemTakes) {
    const std::string suffix = " Factory Bank.fxb";
    for (const std::string& character : {std::string("a"), std::string("\xC3\xA9"),
                                         std::string("\xE2\x82\xAC"), std::string("\xF0\x9F\x8E\xB5")}) {
        for (std::size_t lead = 0; lead < 4; ++lead) {
            std::string stem(lead, 'x');
            while (stem.size() < 300)
                stem += character;
            const std::string name = FitFileName(stem, suffix);
            EXPECT_LE(name.size(), std::size_t{NAME_MAX});
            EXPECT_GT(name.size(), std::size_t{NAME_MAX} - character.size());
            EXPECT_TRUE(name.ends_with(suffix));
            const std::string kept = name.substr(0, name.size() - suffix.size());
            EXPECT_EQ(stem.compare(0, kept.size(), kept), 0);
            EXPECT_EQ((kept.size() - lead) % character.size(), 0u) << "a character cut in two";
            const auto path = sw::test::ScratchDir() / name;
            EXPECT_TRUE(std::ofstream(path).is_open()) << name;
            std::filesystem::remove(path);
        }
    }
    EXPECT_EQ(FitFileName("short", ".fxb"), "short.fxb");
}

// A name as long as the file system takes is saved safely too: the file that stands in for it
// until the save is complete has a name that fits.
TEST(FileNames, ALongestNameIsSavedAtomically) {
    const auto file = sw::test::ScratchDir() / FitFileName(std::string(300, 'n'), ".fxb");
    ASSERT_EQ(file.filename().string().size(), std::size_t{NAME_MAX});
    ASSERT_TRUE(WriteFileAtomically(file, "contents"));
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "contents");
    TTempBeside beside(file.string());
    EXPECT_TRUE(beside.Made());
    EXPECT_TRUE(beside.ReplaceTarget());
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    std::filesystem::remove(file);
}

} // namespace
