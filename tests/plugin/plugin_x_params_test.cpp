#include "plugin_x_fixture.h"

namespace {

using sw::test::TGainUnit;

// The themed editor builds a control only for a known control kind on an existing panel, so the
// framework parameters must name the value field's kind and the title panel.
TEST_F(PluginXTest, TheFrameworkParametersShowValueFieldsOnTheTitlePanel) {
    const struct {
        int32_t Param;
        const char* Caption;
        int32_t Left;
    } shown[] = {{0, "VOL", 8}, {1, "PAN", 58}, {2, "MUTE", 108}, {3, "SOLO", 158}, {4, "BYPASS", 208}};
    TGainUnit effect;
    TDSPPLuginX base;
    base.InitPlugin();
    ASSERT_EQ(effect.GetPluginKind(), 2);
    ASSERT_NE(base.GetPluginKind(), 2);
    for (TDSPPLuginX* plugin : {static_cast<TDSPPLuginX*>(&effect), &base}) {
        const bool isEffect = plugin == &effect;
        for (const auto& s : shown) {
            const ParamDescriptor& desc = plugin->ParamInfo(s.Param);
            if (s.Param == TDSPPLuginX::kParamBypass && !isEffect) {
                EXPECT_EQ(desc.GUIControlKind, -1) << "only an effect can be bypassed";
                continue;
            }
            EXPECT_EQ(desc.GUIControlKind, 23) << s.Caption;
            EXPECT_EQ(desc.PanelIndex, 1) << s.Caption;
            EXPECT_EQ(desc.GuiTop, 16) << s.Caption;
            EXPECT_EQ(desc.GuiLeft, s.Left) << s.Caption;
            EXPECT_EQ(desc.Caption, s.Caption);
            EXPECT_EQ(desc.StyleIndex, 0) << s.Caption;
            EXPECT_EQ(desc.StyleBits, 0) << s.Caption;
        }
        for (int32_t reserved = 5; reserved < 10; ++reserved) {
            EXPECT_EQ(plugin->ParamInfo(reserved).GUIControlKind, -1) << reserved;
            EXPECT_EQ(plugin->ParamInfo(reserved).PanelIndex, -1) << reserved;
        }
    }
}

} // namespace
