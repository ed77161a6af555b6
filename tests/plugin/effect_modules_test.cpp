/*
 * Checks the effect table in both directions: CardModuleFileName takes a menu name to a module
 * file name by exact match, and FindEffectModule takes a file name or path back to its row,
 * ignoring case and leading directories.
 */
#include "plugin/effect_modules.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(EffectModules, CardModuleFileNameComparesTheMenuNameExactly) {
    struct Case {
        std::string name, module;
    };
    const Case cases[] = {
        {"Universal Delay", "UNIT10.DLL"},
        {"Delay", "UNIT15.DLL"},
        {"Zaviruduz AR", "UNIT01.DLL"},
        {"Chorus3", "UNIT38.DLL"},
        {"reverb", ""},
        {"Reverb ", ""},
        {"&Chorus", ""},
        {"", ""},
        {"UNIT02.DLL", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardModuleFileName(c.name), c.module) << '"' << c.name << '"';
    }
}

TEST(EffectModules, EveryMenuNameMapsToItsOwnRowAndTheLoaderFindsTheRowByItsFileInAnyCase) {
    for (const TEffectModule& module : kEffectModules) {
        SCOPED_TRACE(module.EffectName);
        EXPECT_EQ(CardModuleFileName(module.EffectName), module.ModuleFileName);
        std::string lower = module.ModuleFileName;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Comparing addresses instead of text demands this very row, so two rows sharing a file
        // name would fail for one of them.
        EXPECT_EQ(FindEffectModule(lower), &module);
        EXPECT_EQ(FindEffectModule("/x/y/" + lower), &module);
    }
    EXPECT_EQ(std::string(kEffectModules[kEffectModuleCount - 1].ModuleFileName), "UNIT38.DLL");
}

TEST(EffectModules, OnlyTheWholeFileNamePartOfARowFindsIt) {
    // "/x/UNIT02.DLL/" fails because nothing follows its last separator, and "Reverb" because menu
    // names are not searched.
    for (const char* name :
         {"", "UNIT02", "UNIT02.DLL.so", "XUNIT02.DLL", "/x/UNIT02.DLL/", "UNIT39.DLL", "Reverb"}) {
        EXPECT_EQ(FindEffectModule(name), nullptr) << name;
    }
    // A backslash also ends the directory part, leaving "unit11.dll" to match.
    const TEffectModule* module = FindEffectModule("C:\\fx\\unit11.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_STREQ(module->EffectName, "Reverb2");
}

} // namespace
