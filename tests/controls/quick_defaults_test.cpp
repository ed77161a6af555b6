/*
 * Checks the shared table of default colours, gradients and fonts, and the registry that keeps
 * control addresses in buckets. The table tests only read QuickControlsData. The first registry
 * test looks at the process-wide registry, so its outcome depends on what ran before it, while the
 * second works on a registry of its own.
 */
#include <gtest/gtest.h>

#include "controls/control_registry.h"
#include "controls/quick_defaults.h"

TEST(QuickDefaultsTest, GroupsTakeTheirScaledBorders) {
    const auto& d = QuickControlsData();
    EXPECT_EQ(d.Panel.Color, RGBColor(192, 192, 192));
    EXPECT_EQ(d.Panel.Gradient, 16);
    // The borders are the panel colour scaled: 192 * 1.1 = 211.2 gives 211, and 192 * 0.9 = 172.8
    // gives 173.
    EXPECT_EQ(d.Panel.LightBorder, RGBColor(211, 211, 211));
    EXPECT_EQ(d.Panel.DarkBorder, RGBColor(173, 173, 173));
    EXPECT_EQ(d.Panel.Font.Name, "Arial");
    EXPECT_EQ(d.Panel.Font.Size, 9);
    EXPECT_EQ(d.RadioGroup.Color, RGBColor(178, 178, 178));
    // Opposite signs turn the shading round: in the ShadeFill routines a positive amount darkens
    // along the run and a negative one starts dark and brightens.
    EXPECT_EQ(d.ToolBar.Gradient, -16);
    EXPECT_EQ(d.FooterBar.Gradient, 16);
    EXPECT_EQ(d.ToolBar.LightBorder, RGBColor(228, 228, 228));
    EXPECT_EQ(d.ToolBar.DarkBorder, RGBColor(168, 168, 168));
    EXPECT_EQ(d.ToolBar.Font.Color, RGBColor(22, 22, 22));
    // Here the light border is the darker of the two, the reverse of the panel; the thumb borders
    // below are the same way round.
    EXPECT_EQ(d.TrackBar.LightBorder, RGBColor(116, 116, 116));
    EXPECT_EQ(d.TrackBar.DarkBorder, RGBColor(216, 216, 216));
    EXPECT_EQ(d.ThumbLightBorder, RGBColor(155, 155, 155));
    EXPECT_EQ(d.ThumbDarkBorder, RGBColor(255, 255, 255));
    EXPECT_EQ(d.Edit.Color, RGBColor(255, 255, 255));
}

TEST(QuickDefaultsTest, ButtonThemes) {
    const auto& b = QuickControlsData().Buttons;
    for (const auto& theme : b) {
        EXPECT_EQ(theme.Normal.Color, RGBColor(220, 220, 220));
        // 220 * 1.1 = 242 and 220 * 0.9 = 198, the same for each button theme.
        EXPECT_EQ(theme.Normal.LightBorder, RGBColor(242, 242, 242));
        EXPECT_EQ(theme.Normal.DarkBorder, RGBColor(198, 198, 198));
        EXPECT_EQ(theme.Normal.Gradient, 16);
        EXPECT_EQ(theme.HoverGradient, 16);
    }
    EXPECT_EQ(b[qbtDefault].HoverColor, RGBColor(255, 255, 240));
    EXPECT_EQ(b[qbtButton1].Normal.Font.Style, 1);
    EXPECT_EQ(b[qbtButton3].Normal.Font.Size, 8);
    EXPECT_EQ(b[qbtToolButton].HoverFont.Color, RGBColor(70, 70, 70));
    EXPECT_EQ(QuickControlsData().CheckBox.Indeterminate, RGBColor(122, 122, 122));
    EXPECT_EQ(QuickControlsData().ValueEditButtons.Arrow, RGBColor(74, 74, 74));
}

TEST(ControlRegistryTest, DoesNothingBeforeTheFirstControl) {
    if (QuickControlsRegistry())
        GTEST_SKIP() << "a control of an earlier test in this process made the registry";
    int control = 0;
    // Removing an unknown address must not create the registry as a side effect.
    UnregisterQuickControl(&control);
    EXPECT_EQ(QuickControlsRegistry(), nullptr);
}

TEST(ControlRegistryTest, FreedSlotsAreReusedSoBucketsDoNotGrow) {
    // Addresses 303 bytes apart share a bucket.
    static char block[303 * 4];
    const void* a = block;
    const void* b = block + 303;
    const void* c = block + 606;
    ASSERT_EQ(TQGlobalControls::BucketOf(a), TQGlobalControls::BucketOf(c));
    TQGlobalControls registry;
    // The first Get of an address adds it, so a takes slot 0 and b slot 1.
    registry.Get(a);
    registry.Get(b);
    const TQGList* bucket = registry.Bucket(TQGlobalControls::BucketOf(a));
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(bucket->Count(), 2);

    // Removal empties the slot instead of shifting the list, so b keeps index 1.
    registry.Remove(a);
    EXPECT_TRUE(bucket->HasHoles);
    EXPECT_EQ(bucket->List()[0], nullptr);
    registry.Get(c); // fills the hole; the flag stays until a scan finds none
    EXPECT_EQ(bucket->Count(), 2);
    EXPECT_EQ(bucket->List()[0], c);
    EXPECT_TRUE(bucket->HasHoles);
    // This scan finds no empty slot, so a is appended as the third entry and the flag is cleared.
    registry.Get(a);
    EXPECT_EQ(bucket->Count(), 3);
    EXPECT_FALSE(bucket->HasHoles);

    registry.Remove(block + 1); // never registered: nothing changes
    EXPECT_FALSE(bucket->HasHoles);
    EXPECT_EQ(bucket->IndexOf(b), 1);
}
