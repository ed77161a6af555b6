/*
 * Builds the sub-preset menu of one group and clicks its entries directly through OnClick, without
 * showing it. The first test fills the group in memory and checks layout and captions; the second
 * puts record files on disk and compares picking with loading. Effects are read back from the
 * unit's parameters and from the group.
 */
#include "../plugin_x_fixture.h"
#include "../sub_preset_records.h"
#include "base/file_stream.h"
#include "plugin/ui/plugin_x_editor.h"
#include "support/test_env.h"
#include "themes/theme_popup_menu.h"

#include <filesystem>

namespace {

using sw::test::TSubPresetUnit;
using sw::test::WriteRecord;

// The sub-preset menu of group 3 ("Hall": parameters 10 and 11) as the editor builds it.
class SubPresetMenuTest : public PluginXTest {
protected:
    TSubPresetUnit unit;
    // Refers into unit, and the editor is built from unit too; members initialise in declaration
    // order, so unit must stay first.
    TSubPresetGroup& hall = *unit.FindSubPresetGroup(3);
    TPluginXEditor editor{unit};
};

TEST_F(SubPresetMenuTest, TwentySubPresetsShowInColumnsOfFifteenAndFive) {
    for (int k = 1; k <= 20; ++k) {
        unit.SubPresets.Store(3, "S" + std::to_string(k));
    }
    TThemeMenuItem menu;
    editor.BuildSubPresetMenu(menu, 3);
    // Fatal, because the checks below index items 0 to 20 unconditionally.
    ASSERT_GE(menu.Items.size(), 21U);
    for (std::size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(menu.Items[k]->Caption, "S" + std::to_string(k + 1));
        // Break marks the item that opens a new column: indexes 0 to 14 fill the first, 15 to 19
        // the second.
        EXPECT_EQ(menu.Items[k]->Break, k == 15) << k;
    }
    EXPECT_TRUE(menu.Items[20]->IsSeparator());
    std::vector<std::string> rest;
    for (std::size_t k = 21; k < menu.Items.size(); ++k) {
        rest.push_back(menu.Items[k]->Caption);
    }
    EXPECT_EQ(rest,
              (std::vector<std::string>{"Pick Sub-Preset", "Copy Sub-Preset", "Paste Sub-Preset",
                                        "Save Sub-Preset Here", "-", "Save Sub-Preset To Disk",
                                        "Load Sub-Preset File", "Load Sub-Preset", "Load Sub-Preset Bank",
                                        "Save Sub-Preset Bank", "Clear these sub-presets", "Whats this?"}));
    menu.Items[2]->OnClick(*menu.Items[2]);
    EXPECT_EQ(hall.CurrentName, "S3");
}

TEST_F(SubPresetMenuTest, PickingAFileAppliesItWithoutKeepingItWhileLoadingKeepsIt) {
    const std::filesystem::path folder = unit.SubPresetFolder("Hall");
    std::filesystem::create_directories(folder / "Warm");
    {
        // The inner scope destroys both streams before the menu is built, so the records are
        // completely written when they are read. The upper-case extension of the second file
        // checks that it is listed as well.
        TFileStream file((folder / "Bright.spi").string(), TFileMode::Create);
        WriteRecord(file, 3, "Bright", {0.25f, 0.5f});
        TFileStream other((folder / "Warm" / "Soft.SPI").string(), TFileMode::Create);
        WriteRecord(other, 3, "Soft", {0.75f, 0.125f});
    }
    TThemeMenuItem menu;
    editor.BuildSubPresetMenu(menu, 3);
    EXPECT_FALSE(menu.Items[0]->IsSeparator()); // no sub-presets, no separator
    TThemeMenuItem& pick = *menu.Items[0];
    ASSERT_EQ(pick.Caption, "Pick Sub-Preset");
    ASSERT_EQ(pick.Items.size(), 2U);
    EXPECT_EQ(pick.Items[0]->Caption, "Warm"); // folders first
    EXPECT_EQ(pick.Items[1]->Caption, "Bright");
    EXPECT_FALSE(menu.Items[2]->Enabled); // nothing copied yet: no paste
    // Warm holds only Soft, whose first value, 0.75, belongs to parameter 10. The group must still
    // be empty afterwards, as picking only applies the values.
    pick.Items[0]->Items[0]->OnClick(*pick.Items[0]->Items[0]);
    EXPECT_EQ(unit.GetParamNormalized(10), 0.75f);
    EXPECT_EQ(hall.NumSubPresets(), 0);
    // Looked up by caption, so the test does not depend on the entry's position.
    TThemeMenuItem* load = nullptr;
    for (auto& item : menu.Items) {
        if (item->Caption == "Load Sub-Preset File") {
            load = item.get();
        }
    }
    ASSERT_NE(load, nullptr);
    // Index 1 is Bright, after the Warm folder; its second value, 0.5, goes to parameter 11, and
    // this time the group keeps the record under its name.
    load->Items[1]->OnClick(*load->Items[1]);
    EXPECT_EQ(unit.GetParamNormalized(11), 0.5f);
    ASSERT_EQ(hall.NumSubPresets(), 1);
    EXPECT_EQ(hall.SubPresets[0].Name, "Bright");
}

} // namespace
