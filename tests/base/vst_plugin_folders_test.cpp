/*
 * Checks how the search for VST plug-in folders works in two steps. VstPluginFolders builds an
 * ordered folder list from LXVST_PATH and VST_PATH, or from a built-in list when neither is set.
 * FirstFolderWithVstPlugin then walks such a list and returns the first entry that holds a
 * library, or an empty string when none does. The second test builds a real folder tree on disk
 * and removes it at the end.
 */
#include "base/vst_plugin_folders.h"
#include "support/scoped_env.h"
#include "support/test_env.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

namespace fs = std::filesystem;
using Folders = std::vector<std::string>;
using sw::test::ScopedEnv;

TEST(VstPluginFolders, TheVariablesNameTheFoldersElseTheUsualOnesAre) {
    struct Case {
        std::optional<std::string> lxvst, vst;
        Folders folders;
    };
    // LXVST_PATH entries come before VST_PATH ones, and empty parts between colons are dropped, so
    // "/c::/d" gives two folders. A variable that is set but empty still counts as set: the result
    // is no folders, not the usual ones.
    const Case cases[] = {
        {"/a:/b", "/c", {"/a", "/b", "/c"}},
        {std::nullopt, "/c::/d", {"/c", "/d"}},
        {"/a", std::nullopt, {"/a"}},
        {"", std::nullopt, {}},
        {std::nullopt,
         std::nullopt,
         {"/h/.lxvst", "/h/.vst", "/usr/local/lib/lxvst", "/usr/lib/lxvst", "/usr/local/lib/vst",
          "/usr/lib/vst"}},
    };
    // The usual list starts with two folders under HOME, so HOME is fixed to keep the expected
    // paths the same on every machine.
    const ScopedEnv home("HOME", "/h");
    for (const Case& c : cases) {
        const ScopedEnv lxvst("LXVST_PATH", c.lxvst);
        const ScopedEnv vst("VST_PATH", c.vst);
        EXPECT_EQ(VstPluginFolders(), c.folders)
            << c.lxvst.value_or("(unset)") << " " << c.vst.value_or("(unset)");
    }
}

// A folder counts once it holds a library, also one a package put in a sub-folder of it.
TEST(VstPluginFolders, TheFirstFolderHoldingAPluginIsChosen) {
    const fs::path root = sw::test::ScratchDir() / "vst-folders";
    fs::remove_all(root);
    for (const char* folder :
         {"missing-not", "empty", "other-files", "nested/vendor", "flat", "so-folder/x.so"})
        fs::create_directories(root / folder);
    // Created with the others and then removed, so the path is sure not to exist. A missing folder
    // must be passed over without an error.
    fs::remove(root / "missing-not");
    std::ofstream(root / "other-files" / "readme.txt") << "x";
    std::ofstream(root / "nested" / "vendor" / "eq.so") << "x";
    std::ofstream(root / "flat" / "reverb.so") << "x";
    const auto at = [&](const char* name) { return (root / name).string(); };
    struct Case {
        Folders folders;
        std::string first;
    };
    // "so-folder" holds only a directory named x.so, which must not count as a library. For
    // "nested" the listed folder itself is returned, not the vendor sub-folder where eq.so lies.
    const Case cases[] = {
        {{at("missing-not"), at("empty"), at("other-files"), at("so-folder"), at("flat")}, at("flat")},
        {{at("empty"), at("nested"), at("flat")}, at("nested")},
        {{at("missing-not"), at("empty"), at("so-folder")}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstFolderWithVstPlugin(c.folders), c.first);
    fs::remove_all(root);
}

} // namespace
