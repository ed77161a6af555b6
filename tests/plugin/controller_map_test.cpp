#include "base/file_dialogs.h"
#include "base/ini_helpers.h"
#include "base/memory_stream.h"
#include "plugin/curve_value.h"
#include "plugin/data_reader.h"
#include "plugin/param_ctrl_map.h"
#include "plugin_fixture.h"
#include "stored_bytes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// A stand-alone map, as a ".ccm" file is read into.
class ControllerMapTest : public PluginTest {
protected:
    TParamCtrlMap& map = plugin.ControllerMap;
};

TEST_F(ControllerMapTest, OneControllerRowOfDefaultShapeIsFiftyTwoBytesAndReadsBack) {
    ASSERT_NE(map.AddMapping(cstCC, 1, 7, 7), nullptr);
    const Bytes stored = StreamBytes([&](TStream& s) { map.WriteToStream(s); });
    Bytes expected = {0x50, 0x63, 0x4D, 0x70, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00,
                      0x00, 0x01, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
    expected.resize(52, 0);
    EXPECT_EQ(stored, expected);

    map.Clear();
    ByteStream stream(stored);
    EXPECT_EQ(map.ReadFromStream(stream), 52);
    const TParamCtrlRow* row = map.GetRow(cstCC, 7, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->TargetKind, 1);
    EXPECT_EQ(row->Target, 7);
    EXPECT_EQ(row->Start, 0.0);
    EXPECT_EQ(row->End, 1.0);
    EXPECT_EQ(row->RippleRate, 0.25);
    EXPECT_EQ(row->RippleDepth, 0.0);
    ASSERT_EQ(map.UsedCC.size(), 1u);
    EXPECT_EQ(map.UsedCC[0].Mapping, 7);
}

TEST_F(ControllerMapTest, EveryRowNameAndShapeSurvivesTheStreamForm) {
    TParamCtrlRow* shaped = map.AddMapping(cstNRPN, 0, 11, 16383);
    shaped->Curve = 6;
    shaped->RangeLow = 400;
    shaped->RippleRateRaw = 2000;
    shaped->AsInteger = true;
    map.AddMappingExtra(cstRPN, 3, 2, 0, 5)->Extra2 = 9;
    map.AddMappingExtra(cstRPN, 3, 1, 0, 5);
    map.AddMapping(cstPitchBend, 0, -1, 0);
    map.AddMapping(cstChannelPressure, 1, 128, 0)->Learned = true;
    map.GetMapping(cstRPN, 5)->Name = "Input gains";
    map.GetMapping(cstPitchBend, 0)->Name = "Bend";
    map.Rebuild(true);
    const Bytes stored = StreamBytes([&](TStream& s) { map.WriteToStream(s); });

    TParamCtrlMap read(nullptr);
    ByteStream stream(stored);
    EXPECT_EQ(read.ReadFromStream(stream), static_cast<int32_t>(stored.size()));
    EXPECT_EQ(StreamBytes([&](TStream& s) { read.WriteToStream(s); }), stored);
    EXPECT_EQ(read.GetMapping(cstRPN, 5)->Rows.size(), 2u) << "rows told apart by their extra stay apart";
    EXPECT_EQ(read.GetRow(cstRPN, 5, 0)->Extra2, 9);
    EXPECT_EQ(read.GetRow(cstPitchBend, 0, 0)->Target, -1) << "a single source keeps its unused rows";
    EXPECT_FLOAT_EQ(read.GetRow(cstNRPN, 16383, 0)->Start, 0.1);
    EXPECT_TRUE(read.GetRow(cstNRPN, 16383, 0)->AsInteger);
    EXPECT_EQ(read.GetMapping(cstPitchBend, 0)->Name, "Bend");
}

TEST_F(ControllerMapTest, AVersionOneStreamHasNoIntegerFlags) {
    // A version 1 row lacks the byte after "learned".
    Bytes v1 = {'P', 'c', 'M', 'p', 1, 0, 1, 0, 0, 0};
    Append(v1, {3, 0, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF});
    v1.resize(v1.size() + 8 + 3 + 12 + 3, 0);
    ByteStream stream(v1);
    EXPECT_EQ(map.ReadFromStream(stream), static_cast<int32_t>(v1.size()));
    const TParamCtrlRow* row = map.GetRow(cstCC, 3, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->AsInteger);
    EXPECT_TRUE(row->Learned);
    EXPECT_EQ(row->Target, 12);
}

TEST_F(ControllerMapTest, NumbersOutsideTheSourceAddNothing) {
    const int32_t numbers[] = {std::numeric_limits<int32_t>::max(), -1, 128};
    for (const int32_t number : numbers) {
        EXPECT_EQ(map.AddMapping(cstCC, 0, 1, number), nullptr) << number;
    }
    EXPECT_EQ(map.AddMapping(cstNRPN, 0, 1, 16384), nullptr);
    EXPECT_EQ(map.AddMapping(99, 0, 1, 1), nullptr);
    EXPECT_TRUE(map.CCMappings.empty());
    EXPECT_TRUE(map.NRPNMappings.empty());
    EXPECT_NE(map.AddMapping(cstNRPN, 0, 1, 16383), nullptr);
    EXPECT_EQ(map.NRPNMappings.size(), 16384u);
}

TEST_F(ControllerMapTest, FreeNumbersEndWithTheSourcesNumbers) {
    for (int i = 0; i < 128; ++i) {
        const int32_t number = map.FindFreeNumber(cstCC);
        ASSERT_EQ(number, i);
        map.AddMapping(cstCC, 0, i, number);
    }
    EXPECT_EQ(map.FindFreeNumber(cstCC), -1);
    EXPECT_EQ(map.FindFreeNumber(cstPitchBend), 0);
    map.AddMapping(cstPitchBend, 0, 1, 0);
    EXPECT_EQ(map.FindFreeNumber(cstPitchBend), -1);
    map.DeleteMapping(cstCC, 40);
    EXPECT_EQ(map.FindFreeNumber(cstCC), 40);
    EXPECT_EQ(map.NumUsedCC, 127);
}

TEST_F(ControllerMapTest, MovingOntoATakenNumberAsksFirst) {
    map.AddMapping(cstCC, 0, 1, 1);
    map.AddMapping(cstCC, 0, 2, 2);
    map.MoveMapping(cstCC, 1, cstCC, 2);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Moving mapping to already allocated mapping index, overwrite?"});
    EXPECT_EQ(map.GetRow(cstCC, 1, 0)->Target, 1) << "no keeps both";
    EXPECT_EQ(map.GetRow(cstCC, 2, 0)->Target, 2);
    map.MoveMapping(cstCC, 1, cstNRPN, 300);
    EXPECT_EQ(map.GetMapping(cstCC, 1), nullptr);
    EXPECT_EQ(map.GetRow(cstNRPN, 300, 0)->Target, 1);
    ASSERT_EQ(map.UsedNRPN.size(), 1u);
    map.DeleteRow(cstNRPN, 300, 0);
    EXPECT_TRUE(map.UsedNRPN.empty()) << "the used lists follow every change";
}

TEST(ControllerMapDefaultsTest, APlugInMappingByNRPNMapsItsParametersFromTenOn) {
    PluginEnvironment environment;
    sw::test::TTestPlugin plugin(30);
    plugin.MapParamsByNRPN = true;
    plugin.ResetControllerMap();
    EXPECT_EQ(plugin.MapChanges, 1) << "one rebuild tells the plug-in";
    ASSERT_EQ(plugin.ControllerMap.UsedNRPN.size(), 19u);
    for (int32_t number = 0; number < 19; ++number) {
        EXPECT_EQ(plugin.ControllerMap.GetRow(cstNRPN, number, 0)->Target, number + 10);
    }
    plugin.MapParamToNRPN(29);
    EXPECT_EQ(plugin.ControllerMap.GetRow(cstNRPN, 19, 0)->Target, 29);
}

TEST(CurveValueTest, ShapesTheValueByItsCurve) {
    const struct {
        uint8_t Curve;
        float X, Depth, Expected;
    } cases[] = {{1, 0.5f, 0, 0.5f},    {2, 0.5f, 0, 0.25f},   {3, 0.5f, 0, 0.125f},
                 {5, 0.25f, 0, 0.125f}, {5, 0.75f, 0, 0.875f}, {6, 0.75f, 0, 0.9375f},
                 {8, 0.25f, 0, 0.375f}, {8, 0.75f, 0, 0.625f}, {10, 0.25f, 0, 0.46875f},
                 {0, 0.3f, 0, 0.3f},    {11, 0.3f, 0, 0.3f},   {1, 0.0f, 0.5f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CurveValue(c.Curve, c.X, 0, 1, c.Depth, 0.25f), c.Expected)
            << int{c.Curve} << " " << c.X;
    }
    EXPECT_FLOAT_EQ(CurveValue(2, 0.5f, 0.2f, 0.6f, 0, 0), 0.3f);
    EXPECT_EQ(CurveValue(1, 1.0f, 0, 1, 0.5f, 0.26f), 1.0f) << "limited to 1";
}

TEST_F(ControllerMapTest, DamagedMapFilesChangeNothingAndSayWhy) {
    map.AddMapping(cstCC, 0, 3, 1);
    const Bytes before = StreamBytes([&](TStream& s) { map.WriteToStream(s); });
    const auto file = sw::test::ScratchDir() / "bad.ccm";
    const Bytes hostile[] = {
        // a row numbered 2^31 - 1
        Concat({'P', 'c', 'M', 'p', 2, 0, 1, 0, 0, 0},
               {0xFF, 0xFF, 0xFF, 0x7F, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}),
        // 2^31 - 1 rows
        Concat({'P', 'c', 'M', 'p', 2, 0}, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}),
        // a name of 300 bytes
        Concat({'P', 'c', 'M', 'p', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0},
               {0x2C, 0x01}),
        {'n', 'o', 'p', 'e'},
    };
    for (const Bytes& bytes : hostile) {
        WriteBytes(file, bytes);
        messages.boxes.clear();
        EXPECT_EQ(map.LoadFromFile(file.string()), 0);
        EXPECT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(
            messages.Texts()[0].rfind("Invalid controller map " + file.string() + ", will not load.", 0), 0u);
        EXPECT_EQ(StreamBytes([&](TStream& s) { map.WriteToStream(s); }), before);
    }
}

TEST_F(ControllerMapTest, TheDialogsStartInTheRememberedFolderAndRememberTheChosenOne) {
    OpenGlobalIni((sw::test::ScratchDir() / "global.ini").string());
    std::vector<FileDialogRequest> asked;
    const std::string chosen = (sw::test::ScratchDir() / "maps" / "mine.ccm").string();
    std::filesystem::create_directories(sw::test::ScratchDir() / "maps");
    SetFileDialogHandler({[&](const FileDialogRequest& r, std::string& file) {
                              asked.push_back(r);
                              file = chosen;
                              return true;
                          },
                          [&](const FileDialogRequest& r, std::string& file) {
                              asked.push_back(r);
                              file = chosen;
                              return true;
                          }});
    map.AddMapping(cstCC, 0, 5, 74);
    EXPECT_TRUE(map.SaveDialog());
    map.Clear();
    EXPECT_TRUE(map.LoadDialog());
    EXPECT_EQ(map.GetRow(cstCC, 74, 0)->Target, 5);
    SetFileDialogHandler({});
    CloseGlobalIni();

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Title, "Save Controller Map...");
    EXPECT_TRUE(asked[0].OverwritePrompt);
    EXPECT_EQ(asked[0].InitialDir, plugin.GetDataFolder() + "ccmaps/");
    EXPECT_EQ(asked[1].Title, "Load Controller Map...");
    EXPECT_EQ(asked[1].Filter, "CC Maps(*.ccm)|*.ccm");
    EXPECT_EQ(asked[1].DefaultExt, "ccm");
    EXPECT_TRUE(asked[1].FileMustExist);
    EXPECT_EQ(asked[1].InitialDir, (sw::test::ScratchDir() / "maps").string() + "/");
}

} // namespace
