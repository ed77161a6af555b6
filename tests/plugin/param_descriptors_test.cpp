/*
 * Checks how parameter descriptors are filled and how plug-ins share them. The fillers normalise
 * defaults and cut texts to fixed lengths. The cache keeps one counted descriptor array per key,
 * and a plug-in takes its reference when it allocates its parameters and gives it back when it is
 * freed or allocates none.
 */
#include "plugin/param_descriptor.h"
#include "plugin/params_info_manager.h"
#include "plugin_fixture.h"
#include "support/test_plugin.h"

#include <gtest/gtest.h>

using sw::test::TTestPlugin;

TEST(ParamDescriptorTest, FillersStoreTheDefaultNormalisedAndCutTheTexts) {
    ParamDescriptor desc;
    // The editor part is filled first, so that the check of GuiLeft below can show that
    // SetParamInfo did not overwrite it.
    SetParamGUIInfo(desc, 3, 1, 58, 16, 7, std::string(40, 'c'), 5);
    SetParamInfo(30, desc, std::string(30, 'n'), 2, 90, 0, 127, std::string(120, 'h'));
    EXPECT_EQ(desc.DisplayKind, 30);
    EXPECT_EQ(desc.MaxInt, 127);
    EXPECT_FLOAT_EQ(desc.DefaultValue, 90.0f / 127);
    EXPECT_EQ(desc.Name.size(), 24u);
    EXPECT_EQ(desc.Hint.size(), 96u);
    EXPECT_EQ(desc.Caption.size(), 32u);
    EXPECT_EQ(desc.GuiLeft, 58) << "the value fillers leave the editor part alone";

    SetParamInfoFloat(75, desc, "Gain", 0, 1000, 0, 2000, 0.0f, 1502.0f, 1.0f, 3, "Master gain");
    EXPECT_EQ(desc.MaxInt, 2000);
    EXPECT_FLOAT_EQ(desc.MaxValue, 1502.0f);
    // The default is divided by the float maximum of 1502, not by the integer maximum of 2000, so
    // it is about 0.666 and not 0.5.
    EXPECT_FLOAT_EQ(desc.DefaultValue, 1000.0f / 1502);
    EXPECT_EQ(desc.LegacyScale, 3);

    SetParamInfoScaled(8, desc, "Time", 0, 250, 0, 1000, 0.5f, "");
    EXPECT_FLOAT_EQ(desc.Step, 0.5f);
    // The descriptor still held 3 from the call before, so this filler has to reset the scale.
    EXPECT_EQ(desc.LegacyScale, 0);
}

TEST(ParamsInfoManagerTest, KeepsDescriptorsWhenAKeyGrowsAndFreesAnEntryWithItsLastReference) {
    TParamsInfoManager cache;
    auto first = cache.Acquire("key", 10, true);
    (*first)[3].Name = "kept";
    // With false as the last argument the array grows in place and no reference is added, which is
    // why the count below is still 1.
    auto grown = cache.Acquire("key", 30, false);
    EXPECT_EQ(grown, first) << "one array per key";
    ASSERT_EQ(grown->size(), 30u);
    EXPECT_EQ((*grown)[3].Name, "kept");
    EXPECT_EQ(cache.EntryAt(0).RefCount, 1);

    cache.Acquire("KEY", 1, true);
    EXPECT_EQ(cache.EntryCount(), 2) << "keys compare case-sensitively";
    const std::string longKey(200, 'k');
    cache.Acquire(longKey, 1, true);
    cache.Release(longKey);
    EXPECT_EQ(cache.IndexOf(longKey), -1) << "a key longer than the stored one finds its own entry";

    // The entry has a single reference, so one release removes it.
    cache.Release("key");
    EXPECT_EQ(cache.IndexOf("key"), -1);
    EXPECT_EQ(first->size(), 30u) << "a holder keeps its array after the entry went";
    // Releasing a key that has no entry must be harmless.
    cache.Release("unknown");
    cache.Clear();
    EXPECT_EQ(cache.EntryCount(), 0);
}

TEST(ParamsInfoManagerTest, TwoInstancesShareOneDescriptorArrayUntilBothAreFreed) {
    // Declared before the plug-ins so that it is destroyed after them: they give back their
    // references while the manager still exists.
    PluginEnvironment environment;
    auto first = std::make_unique<TTestPlugin>();
    auto second = std::make_unique<TTestPlugin>();
    EXPECT_EQ(first->ParamInfos, second->ParamInfos);
    const int32_t entry = gParamsInfoManager->IndexOf(first->ParamsInfoKey);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(gParamsInfoManager->EntryAt(entry).RefCount, 2);

    first.reset();
    // Looked up again by key, because an index is only a position in the cache.
    ASSERT_GE(gParamsInfoManager->IndexOf(second->ParamsInfoKey), 0);
    EXPECT_EQ(second->ParamInfo(11).Name, "P11");
    second.reset();
    EXPECT_EQ(gParamsInfoManager->EntryCount(), 0);
}

TEST(ParamsInfoManagerTest, APlugInThatAllocatesTwiceHoldsOneReference) {
    PluginEnvironment environment;
    TTestPlugin plugin(10);
    // The constructor has already allocated 10. The larger request extends the same array, so P9
    // keeps its name and the count stays at 1.
    plugin.AllocParamInfos(30);
    EXPECT_EQ(plugin.NumParamInfos, 30);
    EXPECT_EQ(plugin.ParamStates.size(), 30u);
    EXPECT_EQ(gParamsInfoManager->EntryAt(0).RefCount, 1);
    EXPECT_EQ(plugin.ParamInfo(9).Name, "P9");
    // Allocating none gives the reference back, and the entry goes with it.
    plugin.AllocParamInfos(0);
    EXPECT_EQ(gParamsInfoManager->EntryCount(), 0);
    EXPECT_THROW(plugin.ParamInfo(0), std::out_of_range);
}
