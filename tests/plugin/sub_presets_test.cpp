/*
 * Exercises sub-presets through their whole life: stored from the current parameters, written as
 * records, read back in groups, and carried by chunks, files and copy and paste. Most tests set
 * parameters, run one operation on the unit and then check both the group's list and the
 * parameters. Group 3 covers parameters 10 and 11, and group 5 covers 12 and 13, so a complete
 * sub-preset here has two values. Damaged input is built with the record writers or raw bytes, and
 * streams must be rewound before they are read.
 */
#include "base/file_stream.h"
#include "base/input_box.h"
#include "base/memory_stream.h"
#include "base/stream_helpers.h"
#include "plugin/data_reader.h"
#include "plugin_x_fixture.h"
#include "sub_preset_records.h"
#include "support/test_env.h"

#include <cstring>
#include <filesystem>

namespace {

using sw::test::TSubPresetUnit;
using sw::test::WriteRecord;

std::vector<uint8_t> BytesOf(TMemoryStream& Stream) {
    const auto* data = static_cast<const uint8_t*>(Stream.Memory());
    return {data, data + Stream.Size()};
}

// Count goes out as given and need not match the records that follow, which lets a test claim more
// than it supplies.
void WriteGroupHeader(TStream& Stream, int16_t Group, int32_t Count) {
    Stream.WriteBuffer("SpGp", 4);
    WriteInt16(Stream, 28);
    WriteInt16(Stream, Group);
    WriteInt32(Stream, Count);
}

class SubPresetsTest : public PluginXTest {
protected:
    TSubPresetUnit unit;
    // Bound to the unit's own group, so it must be declared after unit, and it shows later changes
    // without another lookup.
    TSubPresetGroup& hall = *unit.FindSubPresetGroup(3);
};

TEST_F(SubPresetsTest, ARecordHasItsStoredForm) {
    unit.SetParamNormalized(10, 0.5f);
    unit.SetParamNormalized(11, 0.25f);
    ASSERT_EQ(unit.SubPresets.Store(3, "Hall"), 0);
    TMemoryStream stream;
    EXPECT_EQ(unit.WriteSubPreset(stream, 3, 0), 27);
    // Tag, 28 and group take 8 bytes. The name takes 7: a 16-bit 5 that counts the length byte as
    // well, then 4, then "Hall". A 32-bit value count of 2 and the floats 0.5 (00 00 00 3F) and
    // 0.25 (00 00 80 3E) bring the total to 27.
    const std::vector<uint8_t> expected = {0x73, 0x50, 0x73, 0x54, 0x1C, 0x00, 0x03, 0x00, 0x05,
                                           0x00, 0x04, 0x48, 0x61, 0x6C, 0x6C, 0x02, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3E};
    EXPECT_EQ(BytesOf(stream), expected);
}

TEST_F(SubPresetsTest, RecordsWithFewerOrMoreValuesStayAligned) {
    // The short record below has no second value, so its sub-preset takes this current 0.75 in
    // that place.
    unit.SetParamNormalized(11, 0.75f);
    TMemoryStream stream;
    WriteGroupHeader(stream, 3, 3);
    WriteRecord(stream, 3, "Short", {0.125f});
    // The two surplus values must be skipped as well as dropped; otherwise "Next" would be read
    // from the middle of this record.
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
    // Stored is the number of sub-presets that must survive: counts in the data are claims, and
    // reading ends with the bytes that are there. A record whose value count is too large is still
    // kept, filled up to two values.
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
             // The explicit length is needed because the literal contains zero bytes. It holds a
             // one-letter name, a value count of 0x7FFFFFFF and just one float, 0.5.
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
        // With -1 instead of a group number the records still land in group 3, the one named in
        // the stream.
        unit.ReadSubPresetGroup(stream, -1, true, true);
        ASSERT_EQ(hall.NumSubPresets(), c.Stored) << c.What;
        for (const TSubPreset& preset : hall.SubPresets) {
            EXPECT_LE(preset.Name.size(), 36u) << c.What;
            EXPECT_EQ(preset.Values.size(), 2u) << c.What;
        }
    }
    // Checks the last case: the value after the 60-character name is still found, so the cut-off
    // part of the name was skipped in the stream.
    EXPECT_EQ(hall.SubPresets[0].Values[0], 0.5f);
}

TEST_F(SubPresetsTest, SavingUnderANameOfOtherCaseAndBlanksOverwritesIt) {
    // The second answer differs in case and has a trailing blank, yet it must match the first. The
    // entry keeps index 0 and takes the new spelling without the blank.
    std::vector<std::string> answers = {"Hall", "hall "};
    // The handler refers to the local answers and uses one up per prompt, so the previous handler
    // has to be back before this test ends.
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
    // "Kept" shows what each read does to an existing list: the program chunk leaves it alone,
    // while the bank chunk replaces it, leaving one entry and not two.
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
    // The qualified call runs the base class's WriteState, so the data ends where the unit's own
    // extension would begin.
    unit.TDSPBasePlugin::WriteState(stream);
    const int64_t baseEnd = stream.Position();
    // These bytes belong to whatever follows the state. The reader may look at them to find its
    // extension, but must then return to baseEnd and leave StayOnTop at 2.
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
        // The inner scope ends the stream before the same file is opened for loading.
        TFileStream out(file, TFileMode::Create);
        WriteRecord(out, 3, "Hall", {0.5f, 0.5f});
    }
    unit.LoadSubPresetFile(5, file);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"That sub-preset file is not for this sub-preset group."});
    EXPECT_EQ(unit.FindSubPresetGroup(5)->NumSubPresets(), 0);
    EXPECT_EQ(unit.GetParamNormalized(12), 0.0f);

    // The same file loads into its own group, so the refusal above came from the group number and
    // not from the contents.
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
             // The first 12 bytes are 8 of header, 2 of string size, the length byte and the "C",
             // so the name breaks off after one letter.
             out.WriteBuffer(whole.Memory(), 12);
         }},
    };
    // A value that none of the files contains, so a partly applied load would show.
    unit.SetParamNormalized(10, 0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = (sw::test::ScratchDir() / "bad.spi").string();
        {
            TFileStream out(file, TFileMode::Create);
            c.Write(out);
        }
        // Messages accumulate across loads; clearing them lets the exact comparison below see this
        // case alone.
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
    // Zeroing both parameters means the values checked below can come only from the copy. Nothing
    // was stored in the group, so the copy took the current parameters.
    unit.SetParamNormalized(12, 0.0f);
    unit.SetParamNormalized(13, 0.0f);
    unit.PasteSubPreset(5);
    EXPECT_EQ(unit.GetParamNormalized(12), 0.3f);
    EXPECT_EQ(unit.GetParamNormalized(13), 0.6f);
}

} // namespace
