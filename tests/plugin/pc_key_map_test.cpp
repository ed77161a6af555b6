/*
 * Checks the computer keyboard map: its file format, how loading copes with bad files, where a
 * named map is stored, and the conversion between key codes and characters. A map has 40 entries
 * of 16 bits. The tests build files byte by byte and load them over a map with known contents, so
 * that every entry a load touched can be told from the ones it left.
 */
#include "base/folders.h"
#include "plugin/pc_key_map.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends.
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A map file: the int32 count, then the codes given.
std::string MapFile(int32_t Count, const std::vector<uint16_t>& Codes) {
    // The count and the codes are copied in the byte order of the machine.
    std::string bytes(reinterpret_cast<const char*>(&Count), 4);
    for (uint16_t code : Codes) {
        bytes.append(reinterpret_cast<const char*>(&code), 2);
    }
    return bytes;
}

TPCKeyMap Defaults() {
    TPCKeyMap map{};
    SetDefaultPCKeyMap(map);
    return map;
}

TEST(PCKeyMapTest, ASavedMapIsEightyFourBytesAndReadsBackWhole) {
    TPCKeyMap map = Defaults();
    map[4] = 65;
    // Entry 39 is the last one, so a save or load that stops early loses it.
    map[39] = 1234;
    const fs::path file = sw::test::ScratchDir() / "saved.kbd";
    ASSERT_TRUE(SavePCKeyMap(file.string(), map));
    const std::string bytes = ReadBytes(file);
    // Four bytes of count plus 40 entries of two bytes make 84.
    ASSERT_EQ(bytes.size(), 84u);
    // The length is passed because the text contains zero bytes, which would otherwise end it. It
    // reads as count 40 (0x28), then codes 90 and 83, the Z and S keys.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x28\0\0\0\x5A\0\x53\0", 8));
    TPCKeyMap read{};
    LoadPCKeyMap(file.string(), read);
    EXPECT_EQ(read, map);
    // The parent of this path is a file, so the map cannot be created and saving has to report
    // false.
    EXPECT_FALSE(SavePCKeyMap((file / "inside-a-file.kbd").string(), map));
}

TEST(PCKeyMapTest, ShortDamagedOrMissingFilesChangeOnlyTheEntriesTheyHold) {
    const fs::path folder = sw::test::ScratchDir();
    std::vector<uint16_t> hundred(100, 7);
    // Bytes also selects the set-up: empty makes a folder of that name, and "-" makes nothing at
    // all.
    struct Case {
        const char* Name;
        std::string Bytes; // a folder when empty
        int Changed;       // entries 0.. that become 7
        bool Default;      // the default layout instead
    };
    // The count in the file is only an upper bound. A count of 100 stops at the map's 40 entries,
    // INT32_MAX stops at the 3 codes present, and 5 codes announced with two and a half stored
    // change 2.
    const Case cases[] = {
        {"hundred.kbd", MapFile(100, hundred), 40, false},
        {"three.kbd", std::string("\x28\0\0", 3), 0, false},
        {"negative.kbd", MapFile(-1, {7, 7}), 0, false},
        {"huge.kbd", MapFile(INT32_MAX, {7, 7, 7}), 3, false},
        {"halfentry.kbd", MapFile(5, {7, 7}) + "\x07", 2, false},
        {"folder.kbd", "", 0, false},
        {"missing.kbd", "-", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path file = folder / c.Name;
        if (c.Bytes.empty()) {
            fs::create_directory(file);
        } else if (c.Bytes != "-") {
            // The temporary stream closes at the end of the statement, so the bytes are on disk
            // before the map is loaded.
            std::ofstream(file, std::ios::binary) << c.Bytes;
        }
        TPCKeyMap map{};
        // The 1 differs from the 7 in the files and from 0, so an entry that was cleared instead
        // of kept is noticed too.
        map.fill(1);
        LoadPCKeyMap(file.string(), map);
        // Only a missing file brings the default layout, and it replaces every entry.
        if (c.Default) {
            EXPECT_EQ(map, Defaults());
            continue;
        }
        for (int k = 0; k < 40; ++k) {
            EXPECT_EQ(map[static_cast<std::size_t>(k)], k < c.Changed ? 7 : 1) << k;
        }
    }
}

TEST(PCKeyMapTest, ATypedNameNamesAFileInsideTheMapsFolder) {
    ForgetFolders();
    InitAppPaths();
    InitPCKeyboardMapsDir();
    // An absolute name is included because joining it to a folder with the path operator would
    // discard the folder.
    for (const char* name : {"../x", "..", "a/b", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        const fs::path file = PCKeyMapFile(name);
        // The folder is stored with a closing slash, which parent_path leaves off.
        EXPECT_EQ(file.parent_path().string() + "/", gPCKeyboardMapsDir);
        EXPECT_NE(file.filename().string().find(".kbd"), std::string::npos);
        // Merely appending the extension to ".." would leave exactly this stem, so the name itself
        // has to change.
        EXPECT_NE(file.stem().string(), "..");
    }
    ForgetFolders();
}

TEST(PCKeyMapTest, KeyCodesAndCharactersMatchBothWays) {
    for (const auto& [code, text] : std::vector<std::pair<uint16_t, std::string>>{{65, "A"},
                                                                                  {90, "Z"},
                                                                                  {48, "0"},
                                                                                  {219, "["},
                                                                                  {187, "="},
                                                                                  {221, "]"},
                                                                                  {37, ""},
                                                                                  {0, ""},
                                                                                  {112, ""}}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(PCKeyText(code), text);
        // Codes without a character, such as 37 for the left arrow, have no way back to check.
        if (!text.empty()) {
            EXPECT_EQ(PCKeyCodeOf(static_cast<char32_t>(text[0])), code);
        }
    }
    // Other typed characters store their own code, as the map files hold them: a lowercase letter
    // is the code of another key ("a" the numeric pad's 1, "p" the first function key).
    for (const auto& [typed, code, text] :
         std::vector<std::tuple<char32_t, uint16_t, std::string>>{{U'a', 97, "1"},
                                                                  {U'`', 96, "0"},
                                                                  {U'p', 112, ""},
                                                                  {U';', 59, ""},
                                                                  {U' ', 0, ""},
                                                                  {U'\t', 0, ""},
                                                                  {0x7F, 0, ""},
                                                                  {0x1F600, 0, ""}}) {
        SCOPED_TRACE(code);
        // The two directions need not agree here: "a" stores 97, and 97 reads as "1". Space,
        // control characters and characters beyond 16 bits store 0, the code of an unused entry.
        EXPECT_EQ(PCKeyCodeOf(typed), code);
        EXPECT_EQ(PCKeyText(code), text);
    }
}

} // namespace
