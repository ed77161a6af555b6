/*
 * Turns the plug-in's tagged chunk blocks into plain structures and writes a program block back
 * out. ReadBankChunk takes the options and the controller map and then calls ReadProgramBlock for
 * each program; both find their start through AtTag. The data is read strictly forward, so a field
 * that is not wanted must still be read for the next one to line up.
 */
#include "plugin/program_chunk.h"

#include "base/stream_helpers.h"
#include "base/string_helpers.h"
#include "plugin/data_reader.h"
#include "plugin/dsp_base_plugin.h"

#include <algorithm>

namespace {

constexpr char kProgramTag[] = "PgCn";
constexpr char kBankTag[] = "DcHnK";
constexpr int kSizePrefix = 4;
// The fewest bytes a program block takes: tag, version, name length and value count.
constexpr int64_t kMinProgramBytes = 14;

// True when the tag is next, also after a 4-byte size, which is then skipped; the tag stays.
bool AtTag(TDataReader& in, const char* tag, int length) {
    if (in.PeekTag(0, tag, length)) {
        return true;
    }
    if (in.PeekTag(kSizePrefix, tag, length)) {
        in.Skip(kSizePrefix);
        return true;
    }
    return false;
}

} // namespace

TProgramBlock ReadProgramBlock(TDataReader& In, int32_t Keep) {
    if (!AtTag(In, kProgramTag, 4)) {
        throw EDamagedData("");
    }
    In.Skip(4);
    TProgramBlock block;
    block.Version = In.Int16();
    block.Name = In.Str32();
    const int32_t count = In.Int32();
    In.CheckCount(count, 4, "value");
    // Room is taken only for what is kept: a count of 200 with Keep 128 reserves 128, and a
    // negative Keep reserves nothing.
    block.Values.reserve(static_cast<std::size_t>(std::clamp(count, 0, std::max(Keep, 0))));
    for (int32_t i = 0; i < count; ++i) {
        const float value = In.Float();
        if (i < Keep) {
            block.Values.push_back(ClampNormalized(value));
        }
    }
    return block;
}

bool ReadBankChunk(TDataReader& In, int32_t KeepPrograms, int32_t KeepValues, TBankChunk& Chunk) {
    if (!AtTag(In, kBankTag, 5)) {
        return false;
    }
    In.Skip(5);
    Chunk.Version = In.Int16();
    // The version decides which options are present, and the tests stand in the order of the
    // fields: version 17 holds the first two but no TempoSyncMode.
    if (Chunk.Version > 14) {
        Chunk.ResetCCMode = In.Int16();
    }
    if (Chunk.Version > 16) {
        Chunk.Theme = In.Int16();
    }
    if (Chunk.Version > 17) {
        Chunk.TempoSyncMode = In.Int16();
    }
    if (Chunk.Version > 22) {
        Chunk.ModResolution = In.Int16();
    }
    auto map = std::make_unique<TParamCtrlMap>(nullptr);
    if (map->ReadFromStream(In.Stream()) > 0) {
        Chunk.Map = std::move(map);
    }
    const int32_t count = In.Int32();
    In.CheckCount(count, kMinProgramBytes, "program");
    for (int32_t i = 0; i < count; ++i) {
        TProgramBlock block = ReadProgramBlock(In, KeepValues);
        if (i < KeepPrograms) {
            Chunk.Programs.push_back(std::move(block));
        }
    }
    return true;
}

int32_t WriteProgramBlock(TStream& Stream, const std::string& Name, const std::vector<float>& Values) {
    const int64_t start = Stream.Position();
    Stream.WriteBuffer(kProgramTag, 4);
    WriteInt16(Stream, kChunkVersion);
    const std::string name = Trim(Name);
    WriteStr32(Stream, name);
    // The trimmed name decides, so a name of blanks alone also stores a count of 0 and no values.
    const auto count = name.empty() ? 0 : static_cast<int32_t>(Values.size());
    WriteInt32(Stream, count);
    for (int32_t i = 0; i < count; ++i) {
        WriteFloat(Stream, Values[static_cast<std::size_t>(i)]);
    }
    return static_cast<int32_t>(Stream.Position() - start);
}
