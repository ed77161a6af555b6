#include "base/file_stream.h"
#include "base/input_box.h"
#include "base/memory_stream.h"
#include "base/stream_helpers.h"
#include "plugin/data_reader.h"
#include "plugin_x_fixture.h"
#include "support/test_env.h"
#include "themes/theme_popup_menu.h"

#include <cstring>
#include <filesystem>

namespace {

using sw::test::TSubPresetUnit;

std::vector<uint8_t> BytesOf(TMemoryStream& Stream) {
    const auto* data = static_cast<const uint8_t*>(Stream.Memory());
    return {data, data + Stream.Size()};
}

// A sub-preset record of group Group with the given values, as another program might write it.
void WriteRecord(TStream& Stream, int16_t Group, const std::string& Name, const std::vector<float>& Values) {
    Stream.WriteBuffer("sPsT", 4);
    WriteInt16(Stream, 28);
    WriteInt16(Stream, Group);
    WriteStr16(Stream, Name);
    WriteInt32(Stream, static_cast<int32_t>(Values.size()));
    for (const float value : Values) {
        WriteFloat(Stream, value);
    }
}

void WriteGroupHeader(TStream& Stream, int16_t Group, int32_t Count) {
    Stream.WriteBuffer("SpGp", 4);
    WriteInt16(Stream, 28);
    WriteInt16(Stream, Group);
    WriteInt32(Stream, Count);
}

class SubPresetsTest : public PluginXTest {
protected:
    TSubPresetUnit unit;
    TSubPresetGroup& hall = *unit.FindSubPresetGroup(3);
};

TEST_F(SubPresetsTest, ARecordHasItsStoredForm) {
    unit.SetParamNormalized(10, 0.5f);
    unit.SetParamNormalized(11, 0.25f);
    ASSERT_EQ(unit.SubPresets.Store(3, "Hall"), 0);
    TMemoryStream stream;
    EXPECT_EQ(unit.WriteSubPreset(stream, 3, 0), 27);
    const std::vector<uint8_t> expected = {0x73, 0x50, 0x73, 0x54, 0x1C, 0x00, 0x03, 0x00, 0x05,
                                           0x00, 0x04, 0x48, 0x61, 0x6C, 0x6C, 0x02, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3E};
    EXPECT_EQ(BytesOf(stream), expected);
}

TEST_F(SubPresetsTest, RecordsWithFewerOrMoreValuesStayAligned) {
    unit.SetParamNormalized(11, 0.75f);
    TMemoryStream stream;
    WriteGroupHeader(stream, 3, 3);
    WriteRecord(stream, 3, "Short", {0.125f});
    WriteRecord(stream, 3, "Long", {0.25f, 0.5f, 0.9f, 0.9f});
    WriteRecord(stream, 3, "Next", {0.0f, 1.0f});
    stream.SetPosition(0);
    unit.ReadSubPresetGroup(stream, 3, true, true);
    ASSERT_EQ(hall.NumSubPresets(), 3);
    EXPECT_EQ(hall.SubPresets[0].Values, (std::vector<float>{0.125f, 0.75f}));
    EXPECT_EQ(hall.SubPresets[1].Values, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(hall.SubPresets[2].Name, "Next");
    EXPECT_EQ(hall.SubPresets[2].Values, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(SubPresetsTest, ReadersStopWhereTheStreamEnds) {
    struct Case {
        const char* What;
        std::function<void(TStream&)> Write;
        int32_t Stored;
    };
    const Case cases[] = {
        {"a group claiming 0x7FFFFFFF sub-presets", [](TStream& s) { WriteGroupHeader(s, 3, 0x7FFFFFFF); },
         0},
        {"a group claiming more than it holds",
         [](TStream& s) {
             WriteGroupHeader(s, 3, 1000);
             WriteRecord(s, 3, "Only", {0.5f, 0.5f});
         },
         1},
        {"a value count beyond the bytes left",
         [](TStream& s) {
             WriteGroupHeader(s, 3, 1);
             s.WriteBuffer("sPsT\x1c\x00\x03\x00\x02\x00\x01X\xff\xff\xff\x7f\x00\x00\x00\x3f", 20);
         },
         1},
        {"a name longer than 36 characters",
         [](TStream& s) {
             WriteGroupHeader(s, 3, 1);
             WriteRecord(s, 3, std::string(60, 'n'), {0.5f});
         },
         1},
    };
    for (const Case& c : cases) {
        unit.ClearAllSubPresets();
        TMemoryStream stream;
        c.Write(stream);
        stream.SetPosition(0);
        unit.ReadSubPresetGroup(stream, -1, true, true);
        ASSERT_EQ(hall.NumSubPresets(), c.Stored) << c.What;
        for (const TSubPreset& preset : hall.SubPresets) {
            EXPECT_LE(preset.Name.size(), 36u) << c.What;
            EXPECT_EQ(preset.Values.size(), 2u) << c.What;
        }
    }
    EXPECT_EQ(hall.SubPresets[0].Values[0], 0.5f);
}

TEST_F(SubPresetsTest, SavingUnderANameOfOtherCaseAndBlanksOverwritesIt) {
    std::vector<std::string> answers = {"Hall", "hall "};
    const InputBoxHandler previous =
        SetInputBoxHandler({[&](const std::string& caption, const std::string& prompt, std::string& text) {
            EXPECT_EQ(caption, "Save Sub Preset");
            EXPECT_EQ(prompt, "Name...");
            text = answers.front();
            answers.erase(answers.begin());
            return true;
        }});
    unit.SetParamNormalized(10, 0.1f);
    EXPECT_EQ(unit.SaveSubPresetHere(3), 0);
    unit.SetParamNormalized(10, 0.9f);
    EXPECT_EQ(unit.SaveSubPresetHere(3), 0);
    SetInputBoxHandler(previous);
    ASSERT_EQ(hall.NumSubPresets(), 1);
    EXPECT_EQ(hall.SubPresets[0].Name, "hall");
    EXPECT_EQ(hall.SubPresets[0].Values[0], 0.9f);
}

TEST_F(SubPresetsTest, OnlyAWholeBankChunkCarriesTheSubPresets) {
    unit.SubPresets.Store(3, "Hall");
    unit.SubPresets.Store(5, "Room");
    TMemoryStream program;
    const int32_t programSize = unit.WriteChunk(program, true);
    TMemoryStream bank;
    const int32_t bankSize = unit.WriteChunk(bank, false);

    TSubPresetUnit other;
    other.SubPresets.Store(3, "Kept");
    program.SetPosition(0);
    EXPECT_EQ(other.ReadChunk(program, programSize, true), programSize);
    ASSERT_EQ(other.FindSubPresetGroup(3)->NumSubPresets(), 1);
    EXPECT_EQ(other.FindSubPresetGroup(3)->SubPresets[0].Name, "Kept");

    bank.SetPosition(0);
    EXPECT_EQ(other.ReadChunk(bank, bankSize, false), bankSize);
    ASSERT_EQ(other.FindSubPresetGroup(3)->NumSubPresets(), 1);
    EXPECT_EQ(other.FindSubPresetGroup(3)->SubPresets[0].Name, "Hall");
    EXPECT_EQ(other.FindSubPresetGroup(5)->SubPresets[0].Name, "Room");
}

TEST_F(SubPresetsTest, AStateWithoutItsExtensionKeepsStayOnTopAndThePosition) {
    TMemoryStream stream;
    unit.TDSPBasePlugin::WriteState(stream);
    const int64_t baseEnd = stream.Position();
    stream.WriteBuffer("next", 4);
    stream.SetPosition(0);
    TSubPresetUnit other;
    other.StayOnTop = 2;
    EXPECT_TRUE(other.ReadState(stream));
    EXPECT_EQ(other.StayOnTop, 2);
    EXPECT_EQ(stream.Position(), baseEnd);
}

TEST_F(SubPresetsTest, AFileOfAnotherGroupIsRefusedWithAMessage) {
    const std::string file = (sw::test::ScratchDir() / "hall.spi").string();
    {
        TFileStream out(file, TFileMode::Create);
        WriteRecord(out, 3, "Hall", {0.5f, 0.5f});
    }
    unit.LoadSubPresetFile(5, file);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"That sub-preset file is not for this sub-preset group."});
    EXPECT_EQ(unit.FindSubPresetGroup(5)->NumSubPresets(), 0);
    EXPECT_EQ(unit.GetParamNormalized(12), 0.0f);

    unit.LoadSubPresetFile(3, file);
    EXPECT_EQ(hall.CurrentName, "Hall");
    EXPECT_EQ(unit.GetParamNormalized(10), 0.5f);
}

TEST_F(SubPresetsTest, AFileWithoutAWholeSubPresetIsToldAndChangesNothing) {
    struct Case {
        const char* What;
        std::function<void(TStream&)> Write;
    };
    const std::vector<Case> cases = {
        {"empty", [](TStream&) {}},
        {"another file", [](TStream& out) { out.WriteBuffer("CcnK0000", 8); }},
        {"cut in its header",
         [](TStream& out) {
             out.WriteBuffer("sPsT", 4);
             WriteInt16(out, 28);
         }},
        {"cut in its name",
         [](TStream& out) {
             TMemoryStream whole;
             WriteRecord(whole, 3, "Cathedral", {0.5f, 0.5f});
             out.WriteBuffer(whole.Memory(), 12);
         }},
    };
    unit.SetParamNormalized(10, 0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = (sw::test::ScratchDir() / "bad.spi").string();
        {
            TFileStream out(file, TFileMode::Create);
            c.Write(out);
        }
        messages.boxes.clear();
        unit.LoadSubPresetFile(3, file);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Invalid sub-preset for SubPresetUnit, will not load.\n" + file +
                                           " holds no whole sub-preset."});
        EXPECT_EQ(hall.NumSubPresets(), 0);
        EXPECT_EQ(hall.CurrentName, "");
        EXPECT_EQ(unit.GetParamNormalized(10), 0.25f);
    }

    // A path through a regular file cannot be opened by anyone.
    const std::string unreadable = (sw::test::ScratchDir() / "bad.spi" / "x.spi").string();
    messages.boxes.clear();
    unit.LoadSubPresetFile(3, unreadable);
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(unit.GetParamNormalized(10), 0.25f);
}

TEST_F(SubPresetsTest, CopiedValuesPasteIntoTheGroup) {
    unit.SetParamNormalized(12, 0.3f);
    unit.SetParamNormalized(13, 0.6f);
    unit.CopySubPreset(5);
    ASSERT_TRUE(unit.CanPasteSubPreset(5));
    unit.SetParamNormalized(12, 0.0f);
    unit.SetParamNormalized(13, 0.0f);
    unit.PasteSubPreset(5);
    EXPECT_EQ(unit.GetParamNormalized(12), 0.3f);
    EXPECT_EQ(unit.GetParamNormalized(13), 0.6f);
}

TEST_F(SubPresetsTest, TwentySubPresetsShowInColumnsOfFifteenAndFive) {
    for (int k = 1; k <= 20; ++k) {
        unit.SubPresets.Store(3, "S" + std::to_string(k));
    }
    TThemeMenuItem menu;
    unit.BuildSubPresetMenu(menu, 3);
    ASSERT_GE(menu.Items.size(), 21U);
    for (std::size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(menu.Items[k]->Caption, "S" + std::to_string(k + 1));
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

TEST_F(SubPresetsTest, PickingAFileAppliesItWithoutKeepingItWhileLoadingKeepsIt) {
    const std::filesystem::path folder = unit.SubPresetFolder("Hall");
    std::filesystem::create_directories(folder / "Warm");
    {
        TFileStream file((folder / "Bright.spi").string(), TFileMode::Create);
        WriteRecord(file, 3, "Bright", {0.25f, 0.5f});
        TFileStream other((folder / "Warm" / "Soft.SPI").string(), TFileMode::Create);
        WriteRecord(other, 3, "Soft", {0.75f, 0.125f});
    }
    TThemeMenuItem menu;
    unit.BuildSubPresetMenu(menu, 3);
    EXPECT_FALSE(menu.Items[0]->IsSeparator()); // no sub-presets, no separator
    TThemeMenuItem& pick = *menu.Items[0];
    ASSERT_EQ(pick.Caption, "Pick Sub-Preset");
    ASSERT_EQ(pick.Items.size(), 2U);
    EXPECT_EQ(pick.Items[0]->Caption, "Warm"); // folders first
    EXPECT_EQ(pick.Items[1]->Caption, "Bright");
    EXPECT_FALSE(menu.Items[2]->Enabled); // nothing copied yet: no paste
    pick.Items[0]->Items[0]->OnClick(*pick.Items[0]->Items[0]);
    EXPECT_EQ(unit.GetParamNormalized(10), 0.75f);
    EXPECT_EQ(hall.NumSubPresets(), 0);
    TThemeMenuItem* load = nullptr;
    for (auto& item : menu.Items) {
        if (item->Caption == "Load Sub-Preset File") {
            load = item.get();
        }
    }
    ASSERT_NE(load, nullptr);
    load->Items[1]->OnClick(*load->Items[1]);
    EXPECT_EQ(unit.GetParamNormalized(11), 0.5f);
    ASSERT_EQ(hall.NumSubPresets(), 1);
    EXPECT_EQ(hall.SubPresets[0].Name, "Bright");
}

} // namespace
