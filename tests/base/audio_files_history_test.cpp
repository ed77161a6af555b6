/*
 * Exercises the list of recently used files in memory, through a save and reload, and through the
 * routines that load, add and save in one call. Adding puts an entry at the front and is also
 * where the limit of 23 is applied; loading takes a file as it is. The tests share one list file
 * name in the scratch folder and expect it to be absent when they start.
 */
#include "base/audio_files_history.h"

#include "support/test_env.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

std::string ListFile() {
    return (sw::test::ScratchDir() / "SONWICKHISTORY.TXT").string();
}

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back("/a/" + std::to_string(i) + ".wav");
    return entries;
}

// Of the entries 0 to 29, the 23 newest remain, 29 down to 7.
TEST(AudioFilesHistory, NewestFirstAtMost23) {
    TAudioFilesHistory list;
    for (const auto& entry : Numbered(30))
        list.Add(entry);
    ASSERT_EQ(list.Entries.size(), 23u);
    EXPECT_EQ(list.Entries.front(), "/a/29.wav");
    EXPECT_EQ(list.Entries.back(), "/a/7.wav");
}

TEST(AudioFilesHistory, DuplicatesCompareExactly) {
    TAudioFilesHistory list;
    list.Entries = {"/a/B.wav", "/a/c.wav", "/a/b.wav", "/a/dir/", "/a/dir"};
    list.Add("/a/c.wav");
    EXPECT_EQ(list.Entries,
              (std::vector<std::string>{"/a/c.wav", "/a/B.wav", "/a/b.wav", "/a/dir/", "/a/dir"}));

    // A full list that gets one of its own entries again loses its last entry first.
    list.Entries = Numbered(23);
    // The last entry is dropped before the duplicate is looked for: 23 becomes 22, removing the
    // old /a/5.wav leaves 21, and inserting it at the front gives 22.
    list.Add("/a/5.wav");
    EXPECT_EQ(list.Entries.size(), 22u);
    EXPECT_EQ(list.Entries.front(), "/a/5.wav");
}

TEST(AudioFilesHistory, SurvivesARestartAndLongFilesAreTrimmedAtTheNextAddition) {
    {
        std::ofstream out(ListFile(), std::ios::binary);
        for (const auto& entry : Numbered(30))
            out << entry << "\n";
    }
    TAudioFilesHistory first;
    first.LoadFromFile(ListFile());
    // Loading does not trim. The next Add cuts the 30 entries to 22 and then inserts the new one.
    EXPECT_EQ(first.Entries.size(), 30u);
    first.Add("/new & old.wav");
    first.SaveToFile(ListFile());

    TAudioFilesHistory second;
    second.LoadFromFile(ListFile());
    ASSERT_EQ(second.Entries.size(), 23u);
    EXPECT_EQ(second.Entries[0], "/new & old.wav");
    EXPECT_EQ(second.Entries[1], "/a/0.wav");
    // The file was written with bare line feeds and comes back with CR LF, so loading has to
    // accept both line ends.
    EXPECT_TRUE(ReadText(ListFile()).starts_with("/new & old.wav\r\n/a/0.wav\r\n"));
}

TEST(AudioFilesHistory, MissingFileGivesEmptyListAndUnwritableFileIsLeftAlone) {
    TAudioFilesHistory list;
    list.Entries = {"stale"};
    // Loading a missing file must clear what the list held before.
    list.LoadFromFile(ListFile());
    EXPECT_TRUE(list.Entries.empty());

    auto file = (sw::test::ScratchDir() / "missing" / "list.txt").string();
    list.Entries = {"/x.wav"};
    EXPECT_NO_THROW(list.SaveToFile(file));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(AudioFilesHistory, FileRoutinesLoadAddAndSave) {
    AddToHistoryFile("/a.wav", ListFile());
    AddToHistoryFile("/b.wav", ListFile());
    // /a.wav was second by now; adding it again moves it to the front without a second copy.
    AddToFolderHistoryFile("/a.wav", ListFile());
    EXPECT_EQ(ReadText(ListFile()), "/a.wav\r\n/b.wav\r\n");
}

} // namespace
