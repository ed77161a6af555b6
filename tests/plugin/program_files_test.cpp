/*
 * Writes programs, banks, plug-in states and parameter blocks from one plug-in and reads them into
 * another, checking the byte layout as well as the values that come back. Files exist in two
 * forms, chosen by ChunkMode: one lists plain parameter values, the other wraps a tagged chunk
 * with a length. The fixture fills the writer with values that vary by program and parameter,
 * while the reader keeps its own defaults, so a match shows that data travelled. The last part
 * feeds damaged data to the readers and compares snapshots to show that a refused load leaves the
 * plug-in as it was.
 */
#include "plugin/data_reader.h"
#include "plugin_fixture.h"
#include "stored_bytes.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using sw::test::Snapshot;
using sw::test::TTestPlugin;

namespace {

// Two plug-ins of one kind: one writes, the other reads.
class ProgramFilesTest : public PluginTest {
protected:
    ProgramFilesTest() {
        for (int i = 0; i < 128; ++i) {
            plugin.SetProgramName(i, "Program " + std::to_string(i));
            for (int p = 0; p < plugin.NumParams; ++p) {
                // The values stay between 0 and 1 and differ between neighbouring programs and
                // parameters, so a shifted read shows up. Program 3, parameter 2 gets (21 + 6) %
                // 101 / 100 = 0.27.
                plugin.Programs[i].Values[p] = static_cast<float>((i * 7 + p * 3) % 101) / 100;
            }
        }
    }

    Bytes Bank(TDSPBasePlugin& from) {
        return StreamBytes([&](TStream& s) { from.WriteBankFile(s); });
    }

    TTestPlugin reader;
};

// The caller must keep offset + length within the bytes, as nothing is checked here; the size
// assertions in the tests come first where the layout is fixed.
std::string Text(const Bytes& bytes, std::size_t offset, std::size_t length) {
    return std::string(bytes.begin() + offset, bytes.begin() + offset + length);
}

TEST_F(ProgramFilesTest, AParameterFormProgramHoldsItsCountLittleEndianAndReadsBack) {
    plugin.ChunkMode = false;
    plugin.SetProgram(3);
    const Bytes fxp = StreamBytes([&](TStream& s) { plugin.WriteFxpFile(s); });
    // The values start at 56, after a 28-byte header and a 28-byte name, and 12 floats take 48
    // bytes: 56 + 48 = 104.
    ASSERT_EQ(fxp.size(), 104u);
    EXPECT_EQ(Text(fxp, 0, 4), "CcnK");
    // The size field leaves out the first eight bytes, the tag and the field itself: 104 - 8 = 96
    // = 0x60.
    EXPECT_EQ(GetBE32(fxp, 4), 0x60u);
    EXPECT_EQ(Text(fxp, 8, 4), "FxCk");
    EXPECT_EQ(GetBE32(fxp, 16), static_cast<uint32_t>(plugin.UniqueID));
    EXPECT_EQ(GetLE32(fxp, 24), 12u);
    EXPECT_EQ(Text(fxp, 28, 9), "Program 3");

    // The file does not say where it belongs: it lands in the reader's current program, so 3
    // becomes 9.
    reader.SetProgram(9);
    ByteStream stream(fxp);
    ASSERT_TRUE(reader.ReadFxpStream(stream));
    EXPECT_EQ(reader.GetProgramName(9), "Program 3");
    EXPECT_EQ(reader.Programs[9].Values, plugin.Programs[3].Values);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ProgramFilesTest, AProgramFileWithThePublishedBigEndianCountReadsTheValuesPresent) {
    plugin.ChunkMode = false;
    plugin.SetProgram(3);
    Bytes fxp = StreamBytes([&](TStream& s) { plugin.WriteFxpFile(s); });
    // Only the byte order of the count changes; the values behind it stay as written, and the
    // reader has to accept both orders.
    PutBE32(fxp, 24, 12);
    // File values are now placed from parameter 2 on, so parameter 2 takes the file's value 0.
    // Only ten of the twelve fit, and the loop below therefore stops at parameter 11, which takes
    // value 9.
    reader.FirstFileParam = 2;
    ByteStream stream(fxp);
    ASSERT_TRUE(reader.ReadFxpStream(stream));
    for (int p = 2; p < 12; ++p) {
        EXPECT_EQ(reader.ProgramValue(0, p), plugin.ProgramValue(3, p - 2)) << p;
    }
}

TEST_F(ProgramFilesTest, AChunkFormProgramCarriesItsLengthAndParameterCount) {
    plugin.SetProgram(5);
    const Bytes fxp = StreamBytes([&](TStream& s) { plugin.WriteFxpFile(s); });
    const uint32_t chunk = GetBE32(fxp, 56);
    EXPECT_EQ(fxp.size(), 60u + chunk);
    // The chunk starts at 60, after its length at 56, and the size field again omits eight bytes:
    // 60 + chunk - 8 = chunk + 52.
    EXPECT_EQ(GetBE32(fxp, 4), chunk + 52);
    EXPECT_EQ(Text(fxp, 8, 4), "FPCh");
    EXPECT_EQ(GetBE32(fxp, 24), 12u);
    EXPECT_EQ(Text(fxp, 60, 4), "PgCn");

    ByteStream stream(fxp);
    ASSERT_TRUE(reader.ReadFxpStream(stream));
    EXPECT_EQ(reader.GetProgramName(0), "Program 5");
    EXPECT_EQ(reader.Programs[0].Values, plugin.Programs[5].Values);
    // A single program is recorded as loaded, at index 0, which was current in the reader.
    EXPECT_EQ(reader.LoadedPrograms, (std::vector<std::pair<int32_t, int32_t>>{{0, 28}}));
}

TEST_F(ProgramFilesTest, AParameterFormBankOfThirtyParametersIs22740Bytes) {
    TTestPlugin writer(30, "Thirty");
    writer.ChunkMode = false;
    writer.SetProgramName(4, "Four");
    writer.Programs[4].Values[29] = 0.75f;
    // A current program other than 0 lets the check below tell a restored selection from one that
    // was merely reset.
    writer.SetProgram(2);
    const Bytes fxb = Bank(writer);
    // The bank header takes 212 bytes and each program 56 + 30 * 4 = 176, so 212 + 128 * 176 =
    // 22740.
    ASSERT_EQ(fxb.size(), 22740u);
    EXPECT_EQ(GetBE32(fxb, 4), 22732u);
    EXPECT_EQ(Text(fxb, 8, 4), "FxBk");
    EXPECT_EQ(GetBE32(fxb, 24), 128u);
    EXPECT_EQ(GetBE32(fxb, 212 + 24), 30u) << "the count of a bank's program header is big-endian";
    EXPECT_EQ(writer.CurrentProgram(), 2) << "the current program is selected again";

    TTestPlugin read(30, "Thirty");
    ByteStream stream(fxb);
    ASSERT_TRUE(read.OpenBankFile(stream, 28));
    EXPECT_EQ(read.GetProgramName(4), "Four");
    EXPECT_EQ(read.ProgramValue(4, 29), 0.75f);
    // The writer had program 2 selected, but the reader ends on 0.
    EXPECT_EQ(read.CurrentProgram(), 0);
}

TEST_F(ProgramFilesTest, AChunkBankBringsBackNamesValuesOptionsAndTheControllerMap) {
    plugin.MakeGlobal(1);
    plugin.SetParamNormalized(1, 0.625f);
    for (TDSPPluginProgram& program : plugin.Programs) {
        program.Values[1] = 0.625f; // a global value is stored in every program
    }
    plugin.SetProgramName(6, "");
    plugin.ResetCCMode = 2;
    plugin.Theme = 5;
    plugin.TempoSyncMode = 6;
    plugin.ModResolution = 4;
    // The mapping goes in under controller number 74 and is found again by that number, so Curve
    // and Name end up on one entry.
    plugin.ControllerMap.AddMapping(cstCC, 0, 3, 74)->Curve = 4;
    plugin.ControllerMap.GetMapping(cstCC, 74)->Name = "Cutoff";
    const Bytes fxb = Bank(plugin);
    EXPECT_EQ(Text(fxb, 8, 4), "FBCh");
    // The chunk of a bank starts at 160, right after its length at 156, so the size field holds
    // 160 + chunk - 8.
    EXPECT_EQ(GetBE32(fxb, 4), GetBE32(fxb, 156) + 152);
    EXPECT_EQ(Text(fxb, 160, 5), "DcHnK");

    ByteStream stream(fxb);
    ASSERT_TRUE(reader.OpenBankFile(stream, 28));
    const auto written = Snapshot(plugin);
    const auto read = Snapshot(reader);
    EXPECT_EQ(read.Names, written.Names);
    EXPECT_EQ(read.Options, written.Options);
    EXPECT_EQ(read.Map, written.Map);
    EXPECT_EQ(reader.ParamStates[1].Value, 0.625f);
    EXPECT_EQ(reader.EffectiveModResolution, 4);
    for (int i = 0; i < 128; ++i) {
        if (i != 6) {
            EXPECT_EQ(read.Values[i], written.Values[i]) << i;
        }
    }
    // The writer has (42 + 15) % 101 / 100 = 0.57 here, so 0.15 is the reader's own value, left
    // alone by the load.
    EXPECT_FLOAT_EQ(reader.ProgramValue(6, 5), 0.15f) << "a program without a name is stored without values";
    // The nameless program is recorded as loaded too, whereas the controller map reports a single
    // change for the whole bank.
    EXPECT_EQ(reader.LoadedPrograms.size(), 128u);
    EXPECT_EQ(reader.MapChanges, 1);
}

TEST_F(ProgramFilesTest, SurplusStoredValuesAreSkippedAndTheNextProgramStillLoads) {
    TTestPlugin forty(40, "Forty");
    forty.SetProgramName(0, "Long");
    forty.SetProgramName(1, "Next");
    // This value comes directly after the surplus ones of program 0 in reading order, so a wrong
    // skip would spoil it or the name before it. Value 29, set next, is the last one a plug-in of
    // thirty parameters can hold.
    forty.Programs[1].Values[0] = 0.5f;
    forty.Programs[0].Values[29] = 0.25f;
    forty.NumPrograms = 2;
    const Bytes chunk = StreamBytes([&](TStream& s) { forty.WriteChunk(s, false); });

    TTestPlugin thirty(30, "Thirty");
    ByteStream stream(chunk);
    // The result is the number of bytes consumed, and the ten values without a parameter count
    // towards it.
    EXPECT_EQ(thirty.ReadChunk(stream, static_cast<int32_t>(chunk.size()), false),
              static_cast<int32_t>(chunk.size()));
    EXPECT_EQ(thirty.ProgramValue(0, 29), 0.25f);
    EXPECT_EQ(thirty.Programs[0].Values.size(), 30u);
    EXPECT_EQ(thirty.GetProgramName(1), "Next");
    EXPECT_EQ(thirty.ProgramValue(1, 0), 0.5f);
}

TEST_F(ProgramFilesTest, AChunkMayFollowAFourByteSize) {
    plugin.SetProgram(8);
    for (const bool programOnly : {true, false}) {
        Bytes chunk = StreamBytes([&](TStream& s) { plugin.WriteChunk(s, programOnly); });
        // The four bytes are not derived from the chunk, so the reader must step over them without
        // relying on their value. They are part of the size passed in and of the count returned.
        chunk.insert(chunk.begin(), {0x10, 0x20, 0, 0});
        ByteStream stream(chunk);
        EXPECT_EQ(reader.ReadChunk(stream, static_cast<int32_t>(chunk.size()), programOnly),
                  static_cast<int32_t>(chunk.size()))
            << programOnly;
    }
    EXPECT_EQ(reader.GetProgramName(100), "Program 100");
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ProgramFilesTest, TheStateKeepsTheCurrentProgramAndBankName) {
    plugin.SetProgram(42);
    plugin.BankName = "Mine";
    // The sum is an eight-byte tag, two bytes of version, two for the current program, four for
    // the length of the bank name and four for "Mine".
    const Bytes state = StreamBytes([&](TStream& s) { EXPECT_EQ(plugin.WriteState(s), 8 + 2 + 2 + 4 + 4); });
    EXPECT_EQ(Text(state, 0, 8), "FxPlUgIn");
    ByteStream stream(state);
    ASSERT_TRUE(reader.ReadState(stream));
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(state.size()));
    EXPECT_EQ(reader.CurrentProgram(), 42);
    EXPECT_EQ(reader.BankName, "Mine");
    EXPECT_EQ(reader.Programs[42].Values, plugin.Programs[42].Values);

    Bytes outside = state;
    // The program number sits at offset 10, behind the tag and the version, low byte first: 0x01F4
    // is 500, while the last program is 127.
    outside[10] = 0xF4; // program 500
    outside[11] = 0x01;
    TTestPlugin other;
    ByteStream again(outside);
    ASSERT_TRUE(other.ReadState(again));
    EXPECT_EQ(other.CurrentProgram(), 0) << "a stored program outside the programs is ignored";
}

TEST_F(ProgramFilesTest, AnOldStateBlockIsSkippedWithoutLoadingAnything) {
    // Twelve bytes of tag and four zero bytes come before the bank count of 1. One bank follows: a
    // four-byte number, a name length of 2 and the name "ab", which makes 30 bytes.
    Bytes old = {'F', 'X', 'P', 'A', 'T', 'C', 'H', 'B', 'A', 'N', 'K', 'S', 0, 0,   0,
                 0,   1,   0,   0,   0,   7,   0,   0,   0,   2,   0,   0,   0, 'a', 'b'};
    old.push_back(0x99);
    const auto before = Snapshot(plugin);
    ByteStream stream(old);
    // False here means that nothing was loaded, not that the data was damaged: no message appears
    // and the stream moves on instead of going back.
    EXPECT_FALSE(plugin.ReadState(stream));
    EXPECT_EQ(stream.Position(), 30) << "what follows the old block is next";
    EXPECT_EQ(Snapshot(plugin), before);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ProgramFilesTest, AParameterBlockCarriesTheFirstValues) {
    plugin.SetParamNormalized(2, 0.375f);
    const Bytes block = StreamBytes([&](TStream& s) { plugin.WriteParamBlock(s, 4); });
    // Four bytes and two bytes come first, then the count of values at offset 6 and four floats of
    // four bytes.
    ASSERT_EQ(block.size(), 4u + 2 + 4 + 16);
    ByteStream stream(block);
    EXPECT_EQ(reader.ReadParamBlock(stream), static_cast<int32_t>(block.size()));
    EXPECT_EQ(reader.GetParamNormalized(2), 0.375f);
    Bytes huge = block;
    PutLE32(huge, 6, 0x7FFFFFFF);
    ByteStream damaged(huge);
    // Unlike the readers in the table below, this one hands the error to its caller as an
    // exception.
    EXPECT_THROW(reader.ReadParamBlock(damaged), EDamagedData);
}

// Hostile data for every reader: each returns at once with one message, and nothing changes.
struct HostileCase {
    const char* Name;
    Bytes Data;
    bool (*Read)(TDSPBasePlugin& plugin, TStream& stream);
};

// Apart from the two tags and the program count everything is zero, and 300 bytes are far too few
// for a large count.
Bytes ParameterBankHeader(uint32_t programs) {
    Bytes bytes(300, 0);
    std::memcpy(bytes.data(), "CcnK", 4);
    std::memcpy(bytes.data() + 8, "FxBk", 4);
    PutBE32(bytes, 24, programs);
    return bytes;
}

// The chunk length at 156 is correct, so whatever is wrong lies inside the chunk and not in its
// frame.
Bytes ChunkBank(std::initializer_list<uint8_t> chunk) {
    Bytes bytes(160, 0);
    std::memcpy(bytes.data(), "CcnK", 4);
    std::memcpy(bytes.data() + 8, "FBCh", 4);
    PutBE32(bytes, 156, static_cast<uint32_t>(chunk.size()));
    Append(bytes, chunk);
    return bytes;
}

bool ReadBank(TDSPBasePlugin& plugin, TStream& stream) {
    return plugin.OpenBankFile(stream, 28);
}
// ReadChunk returns a byte count; turned into a bool, zero and negative results both mean failure.
bool ReadProgram(TDSPBasePlugin& plugin, TStream& stream) {
    return plugin.ReadChunk(stream, static_cast<int32_t>(stream.Size()), true) > 0;
}
bool ReadState(TDSPBasePlugin& plugin, TStream& stream) {
    return plugin.ReadState(stream);
}

// The options and an empty controller map of a version 28 chunk.
#define CHUNK_HEAD 'D', 'c', 'H', 'n', 'K', 28, 0, 0, 0, 0, 0, 0, 0, 0, 0
// Like CHUNK_HEAD, this is a macro and not an array, because its bytes are spliced into the middle
// of braced lists.
#define EMPTY_MAP                                                                                            \
    'P', 'c', 'M', 'p', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  \
        0, 0, 0, 0

TEST_F(ProgramFilesTest, HostileCountsAndLengthsChangeNothingAndSayWhy) {
    // One mapping is present from the start, so a reader that emptied the map before checking the
    // data would change the snapshot.
    plugin.ControllerMap.AddMapping(cstCC, 0, 2, 11);
    // Numbers are stored low byte first, so 0xFF, 0xFF, 0xFF, 0x7F reads as 2^31-1. In the bank
    // with a damaged program the first program, named A, is sound and only the second has a bad
    // name length; a reader that stored programs as it went would be caught with A already in
    // place.
    const HostileCase cases[] = {
        {"parameter bank of 2^31-1 programs", ParameterBankHeader(0x7FFFFFFF), ReadBank},
        {"chunk bank of 2^31-1 programs", ChunkBank({CHUNK_HEAD, EMPTY_MAP, 0xFF, 0xFF, 0xFF, 0x7F}),
         ReadBank},
        {"program of 2^31-1 values",
         {'P', 'g', 'C', 'n', 28, 0, 1, 0, 0, 0, 'x', 0xFF, 0xFF, 0xFF, 0x7F},
         ReadProgram},
        {"name length -1", {'P', 'g', 'C', 'n', 28, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, ReadProgram},
        {"name length 2^31-1", {'P', 'g', 'C', 'n', 28, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, ReadProgram},
        {"program without its tag", {'P', 'x', 'C', 'n', 28, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ReadProgram},
        {"chunk bank with a damaged program",
         ChunkBank({CHUNK_HEAD, EMPTY_MAP, 2, 0,    0,    0,    'P',  'g', 'C', 'n', 28,  0,
                    1,          0,         0, 0,    'A',  0,    0,    0,   0,   'P', 'g', 'C',
                    'n',        28,        0, 0xFF, 0xFF, 0xFF, 0x7F, 0,   0,   0,   0}),
         ReadBank},
        {"chunk bank with a map row numbered 2^31-1",
         ChunkBank({CHUNK_HEAD, 'P', 'c', 'M', 'p', 2, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                    0x7F,       0,   1,   0,   0,   0, 0, 0, 0, 0, 0, 0,    0xFF}),
         ReadBank},
        {"state of a damaged bank name",
         {'F', 'x', 'P', 'l', 'U', 'g', 'I', 'n', 28, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
         ReadState},
        {"old state of 2^31-1 banks",
         {'F', 'X', 'P', 'A', 'T', 'C', 'H', 'B', 'A', 'N', 'K', 'S', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
         ReadState},
        {"a bank that is no bank", Bytes(200, 'z'), ReadBank},
    };
    // Taken once for all cases, so a change that slips through in one of them is also seen in
    // those after it.
    const auto before = Snapshot(plugin);
    for (const HostileCase& c : cases) {
        messages.boxes.clear();
        ByteStream stream(c.Data);
        EXPECT_FALSE(c.Read(plugin, stream)) << c.Name;
        // After a failure the stream is back at its start, so a caller could try another reader on
        // the same data.
        EXPECT_EQ(stream.Position(), 0) << c.Name;
        ASSERT_EQ(messages.boxes.size(), 1u) << c.Name;
        // Searching backwards from position 0 can only match at the very beginning, so this checks
        // the prefix.
        EXPECT_EQ(messages.Texts()[0].rfind("Invalid ", 0), 0u) << c.Name << ": " << messages.Texts()[0];
        EXPECT_EQ(Snapshot(plugin), before) << c.Name;
    }
    // The boxes are cleared at the start of each pass, so this text belongs to the last case, the
    // 200 bytes of z.
    EXPECT_EQ(messages.Texts()[0], "Invalid bank for TestPlug, will not load.");
}

} // namespace
