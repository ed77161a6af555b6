/*
 * Tests the multi-effect as a whole: how the loader finds it, what audio it returns with its
 * sections off and on, and how chunks and bank files carry the tuner record at their end. The
 * storage tests write to a memory stream, take the bytes out, alter or shorten them and read them
 * back after changing the unit, so that a value left alone can be told from one restored. Message
 * boxes go to a recorder, which lets a test count how often damage was told.
 */
#include "base/memory_stream.h"
#include "effects/effect_family.h"
#include "plugin/effect_factories.h"
#include "support/effect_render.h"
#include "support/message_recorder.h"
#include "universalfx/universal_fx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using sw::test::TEffectRender;
using sw::test::TRenderOutput;

class UniversalFxTest : public testing::Test {
protected:
    // The start-up call runs anew for each test in the process, so it must bear being repeated.
    UniversalFxTest() { UniversalFxStartup(); }

    static std::unique_ptr<TEffectRender> Open(int32_t Rate = 44100) {
        auto render = std::make_unique<TEffectRender>("UNIT01.DLL", Rate);
        render->Set("Volume", 127);
        return render;
    }

    static TUniversalFX& Unit(TEffectRender& Render) { return Render.UnitAs<TUniversalFX>(); }

    static std::vector<uint8_t> Bytes(TMemoryStream& Stream) {
        std::vector<uint8_t> bytes(static_cast<std::size_t>(Stream.Size()));
        // Writing leaves the position at the end of the stream, so it is set back before the read.
        Stream.SetPosition(0);
        Stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        return bytes;
    }
    static void Fill(TMemoryStream& Stream, const std::vector<uint8_t>& Bytes) {
        Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
        // A reader starts at the current position, so the filled stream is handed over rewound.
        Stream.SetPosition(0);
    }

    MessageRecorder messages;
};

TEST_F(UniversalFxTest, TheUnitIsAFamilyMemberTheLoaderFinds) {
    // The lower-case name must find the unit registered as "UNIT01.DLL": the search ignores case.
    EXPECT_EQ(FindEffectFactory("unit01.dll"), &CreateUniversalFX1);
    const TEffectUnitInfo& info = EffectUnit("UniversalFX1");
    EXPECT_STREQ(info.ModuleFileName, "UNIT01.DLL");
    auto render = Open();
    TUniversalFX& unit = Unit(*render);
    EXPECT_EQ(unit.PluginName, "Zaviruduz AR V 1.01");
    // Framework parameters included, so the last index is 326, which the test of old programs
    // below writes to.
    EXPECT_EQ(unit.NumParams, 327);
    EXPECT_EQ(unit.EditorWidth, 772);
    EXPECT_EQ(unit.EditorHeight, 314);
    EXPECT_TRUE(unit.Inputs[0].IsAudio);
    EXPECT_NE(unit.Description.find("https://sonwick.org"), std::string::npos);
}

TEST_F(UniversalFxTest, TheDefaultUnitReturnsAQuietSineBitForBit) {
    auto render = Open();
    const std::vector<float> in = sw::test::Sine(4410, 1000, 44100, 0.0004f);
    const std::vector<double> out = render->Render(in, TRenderOutput::Returned);
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t k = 0; k < in.size(); ++k) {
        // A float converts to double without rounding, so exact equality can be asked for.
        ASSERT_EQ(out[k], static_cast<double>(in[k])) << k;
    }
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(UniversalFxTest, AllSectionsOnProcessTheSelectionWithoutADialog) {
    auto render = Open();
    render->Set("FxPower", 1);
    // The switches are set by parameter name, on top of the overall "FxPower" above.
    for (const char* power : {"Reverb On", "Dist Power Switch", "PhsOn", "DlyOn", "ChrsOn", "XFilter On/Off",
                              "EQ Power Switch"}) {
        render->Set(power, 1);
    }
    const std::vector<float> in = sw::test::Noise(44100);
    const std::vector<double> out = render->Render(in, TRenderOutput::Returned);
    double difference = 0;
    for (std::size_t k = 0; k < in.size(); ++k) {
        // Asserted before the maximum is taken, since std::max would keep the old value when the
        // new one is not a number, and the fault would go unseen.
        ASSERT_TRUE(std::isfinite(out[k])) << k;
        difference = std::max(difference, std::abs(out[k] - in[k]));
    }
    // A unit that merely passed the noise through would give a difference of 0.
    EXPECT_GT(difference, 0.1);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(UniversalFxTest, ABankEndsWithTheTunerRecordAndAProgramHasNone) {
    auto render = Open();
    TUniversalFX& unit = Unit(*render);
    TMemoryStream bank;
    // The second argument chooses between a single program (true) and the whole bank (false); the
    // result is the number of bytes written.
    const int32_t written = unit.WriteChunk(bank, false);
    const std::vector<uint8_t> bytes = Bytes(bank);
    ASSERT_EQ(static_cast<std::size_t>(written), bytes.size());
    const std::vector<uint8_t> tail(bytes.end() - 14, bytes.end());
    // Four bytes of tag, the bytes 1 and 0, then note and shape as 32-bit numbers, low byte first:
    // 0x48 is note 72, and the shape is 0. That makes 14 bytes.
    EXPECT_EQ(tail, (std::vector<uint8_t>{0x47, 0x46, 0x58, 0x69, 1, 0, 0x48, 0, 0, 0, 0, 0, 0, 0}));

    TMemoryStream program;
    unit.WriteChunk(program, true);
    const std::vector<uint8_t> single = Bytes(program);
    // Looks for the four tag bytes alone, so a record with other contents would be found too.
    EXPECT_EQ(std::search(single.begin(), single.end(), tail.begin(), tail.begin() + 4), single.end());
}

TEST_F(UniversalFxTest, TheTunerRecordIsReadWithinItsLimitsOrNotAtAll) {
    auto render = Open();
    TUniversalFX& unit = Unit(*render);
    TMemoryStream bank;
    unit.WriteChunk(bank, false);
    const std::vector<uint8_t> bytes = Bytes(bank);
    struct Case {
        std::size_t Cut; // bytes taken from the end
        int32_t Note;    // stored note, when the record is whole
        int32_t Shape;
        int32_t ReadNote; // the note after reading
        int32_t ReadShape;
    };
    // Out-of-range values are drawn to the nearest limit, 0 to 127 for the note and 0 to 3 for the
    // shape: 100000 becomes 127 and -5 becomes 0. Taking 14 bytes removes the record exactly,
    // taking 12 leaves two bytes of it.
    const Case cases[] = {
        {0, 100000, 9, 127, 3}, {0, -5, -1, 0, 0},
        {0, 69, 2, 69, 2},      {14, 0, 0, 50, 1}, // no record: the tuner keeps what it has
        {12, 0, 0, 50, 1},                         // the chunk ends inside where the tag would be
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(c.Cut));
        if (c.Cut == 0) {
            // Note and shape are the last eight bytes of a whole record; with a cut there is
            // nothing to patch.
            std::memcpy(data.data() + data.size() - 8, &c.Note, 4);
            std::memcpy(data.data() + data.size() - 4, &c.Shape, 4);
        }
        // Values that differ from the stored defaults, so a read that leaves the tuner alone can
        // be recognised.
        unit.OutStage.TunerNote = 50;
        unit.OutStage.TunerShape = 1;
        TMemoryStream stream;
        Fill(stream, data);
        const int32_t read = unit.ReadChunk(stream, static_cast<int32_t>(data.size()), false);
        // Two leftover bytes are too few for a tag, so they are not counted as read: with 12 bytes
        // cut the result is the size less 2.
        EXPECT_EQ(read, static_cast<int32_t>(data.size() - (c.Cut == 12 ? 2 : 0))) << c.Cut << " " << c.Note;
        EXPECT_EQ(unit.OutStage.TunerNote, c.ReadNote) << c.Cut << " " << c.Note;
        EXPECT_EQ(unit.OutStage.TunerShape, c.ReadShape) << c.Cut << " " << c.Note;
    }
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(UniversalFxTest, ABankFileWithACutTunerRecordIsToldOnceAndChangesNothing) {
    auto render = Open();
    TUniversalFX& unit = Unit(*render);
    render->Set("Reverb Time", 300);
    unit.OutStage.TunerNote = 40;
    TMemoryStream file;
    unit.WriteBankFile(file);
    std::vector<uint8_t> bytes = Bytes(file);
    // Five bytes of the record go; both sizes of the header say so.
    bytes.resize(bytes.size() - 5);
    // Lowers a 32-bit size stored high byte first: 00 00 01 00, which is 256, becomes 00 00 00 FB,
    // which is 251.
    const auto shrink = [&bytes](std::size_t Offset) {
        uint32_t value = (uint32_t{bytes[Offset]} << 24) | (uint32_t{bytes[Offset + 1]} << 16) |
                         (uint32_t{bytes[Offset + 2]} << 8) | bytes[Offset + 3];
        value -= 5;
        for (int k = 0; k < 4; ++k) {
            bytes[Offset + static_cast<std::size_t>(k)] = static_cast<uint8_t>(value >> (24 - 8 * k));
        }
    };
    // Both sizes have to agree with the shortened data, so that the cut record is the only thing
    // wrong with the file.
    shrink(4);
    shrink(156);
    // The file holds 300 and 40, the unit now 700 and 60, so anything taken from the file would
    // show.
    render->Set("Reverb Time", 700);
    unit.OutStage.TunerNote = 60;
    TMemoryStream cut;
    Fill(cut, bytes);
    EXPECT_FALSE(unit.OpenBankFile(cut, 28));
    EXPECT_EQ(messages.boxes.size(), 1u);
    // The reverb time lies in the intact part of the file and still must not be taken over: a bank
    // is applied whole or not at all.
    EXPECT_FLOAT_EQ(render->Get("Reverb Time"), 700);
    EXPECT_EQ(unit.OutStage.TunerNote, 60);
}

// A chunk handed over directly has no file reader around it: the unit itself tells the damage
// and reads nothing (before, the error escaped the reader).
TEST_F(UniversalFxTest, AChunkWithACutTunerRecordIsToldOnceAndReadsAsNothing) {
    auto render = Open();
    TUniversalFX& unit = Unit(*render);
    unit.OutStage.TunerNote = 40;
    TMemoryStream whole;
    unit.WriteChunk(whole, false);
    std::vector<uint8_t> bytes = Bytes(whole);
    // One missing byte is enough. The tag is still there, so this counts as a damaged record and
    // not as a chunk without one.
    bytes.resize(bytes.size() - 1);
    unit.OutStage.TunerNote = 60;
    TMemoryStream cut;
    Fill(cut, bytes);
    EXPECT_EQ(unit.ReadChunk(cut, static_cast<int32_t>(bytes.size()), false), 0);
    // The position is back where reading began, matching the 0 bytes reported as read.
    EXPECT_EQ(cut.Position(), 0);
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(unit.OutStage.TunerNote, 60);
}

// The unit with its program hook open to the test.
class TOpenUniversalFX : public TUniversalFX {
public:
    using TUniversalFX::ProgramLoaded;
};

TEST_F(UniversalFxTest, OldProgramsTakeTheVolumeTrackingDefaults) {
    sw::test::TEffectEnvironment environment;
    // Version 12 is the first that keeps the stored values, so 11 and 12 test both sides of the
    // limit.
    for (const int32_t version : {11, 12, 28}) {
        TOpenUniversalFX unit;
        // This unit is made directly instead of through a render, so the test itself sets the rate
        // and initialises it before touching any program.
        unit.SetSampleRate(44100, -1);
        unit.InitPlugin();
        // Both stored values differ from 0, so a reset can be told from a value that was kept.
        unit.SetProgramParam(0, 325, 500);
        unit.SetProgramParam(0, 326, 8);
        unit.ProgramLoaded(0, version);
        const bool reset = version < 12;
        EXPECT_EQ(unit.GetProgramParamInt(0, 325), reset ? 0 : 500) << version;
        EXPECT_EQ(unit.GetProgramParamInt(0, 326), reset ? 0 : 8) << version;
    }
}

} // namespace
