/*
 * Stores and restores a plug-in's state in three forms: a whole bank, a single program and a
 * tagged block of normalized parameter values. The readers parse their data completely before they
 * change the plug-in, so data found damaged while parsing leaves the programs and parameters as
 * they were. ReadChunk reports damage to the user and returns 0, whereas ReadParamBlock passes the
 * error on to its caller; both first put the stream back to where it started. On success the
 * readers and writers return the number of bytes they used.
 */
#include "base/memory_stream.h"
#include "base/message_boxes.h"
#include "base/stream_helpers.h"
#include "platform/dsp_lock.h"
#include "plugin/data_reader.h"
#include "plugin/dsp_base_plugin.h"
#include "plugin/program_chunk.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr char kParamBlockTag[] = "BpRm";

// A stored option outside its choices falls back to 0, the global option.
uint8_t Choice(int16_t stored, std::initializer_list<int> choices) {
    // For example, the theme list in ApplyBankChunk has no 2, so a stored 2 becomes 0.
    return std::find(choices.begin(), choices.end(), stored) != choices.end() ? static_cast<uint8_t>(stored)
                                                                              : 0;
}

} // namespace

void TDSPBasePlugin::ReportInvalid(const std::string& What, const std::string& Detail) {
    ShowInfo("Invalid " + What + " for " + PluginName + ", will not load." +
             (Detail.empty() ? "" : "\n" + Detail));
}

void TDSPBasePlugin::ReportDamage(const std::string& What, const EReadError& Error) {
    // An error without a reason gives the plain message with no detail line.
    const std::string reason = Error.what();
    ReportInvalid(What, reason.empty() ? std::string() : "The data is damaged: " + reason + ".");
}

// Global parameters are taken from the live state, the others from the program at Index. Where the
// program does not exist or has fewer values than NumParams, the rest stays 0, so the result has
// one value per parameter in any case.
std::vector<float> TDSPBasePlugin::ProgramValuesToStore(int32_t Index) {
    std::vector<float> values(static_cast<std::size_t>(std::max(NumParams, 0)), 0.0f);
    for (int32_t i = 0; i < NumParams; ++i) {
        if (const ParamDescriptor* desc = ValueDescriptor(i); desc && desc->IsGlobal) {
            values[static_cast<std::size_t>(i)] = ParamStates[static_cast<std::size_t>(i)].Value;
        } else if (Index >= 0 && Index < static_cast<int32_t>(Programs.size()) &&
                   i < static_cast<int32_t>(Programs[static_cast<std::size_t>(Index)].Values.size())) {
            values[static_cast<std::size_t>(i)] =
                Programs[static_cast<std::size_t>(Index)].Values[static_cast<std::size_t>(i)];
        }
    }
    return values;
}

int32_t TDSPBasePlugin::WriteProgram(int32_t Index, TStream& Stream) {
    return WriteProgramBlock(Stream, GetProgramName(Index), ProgramValuesToStore(Index));
}

// With ProgramOnly the stream gets just the current program's block, without the bank's tag,
// options or controller map.
int32_t TDSPBasePlugin::WriteChunk(TStream& Stream, bool ProgramOnly) {
    if (ProgramOnly) {
        return WriteProgram(fCurrentProgram, Stream);
    }
    const int64_t start = Stream.Position();
    // Five characters, without the terminating zero.
    Stream.WriteBuffer("DcHnK", 5);
    WriteInt16(Stream, kChunkVersion);
    for (const int32_t option :
         {ResetCCMode, int32_t{Theme}, int32_t{TempoSyncMode}, int32_t{ModResolution}}) {
        WriteInt16(Stream, static_cast<int16_t>(option));
    }
    ControllerMap.WriteToStream(Stream);
    // The count and the loop must use the same number, as a reader relies on the count to know how
    // many blocks follow.
    WriteInt32(Stream, NumPrograms);
    for (int32_t i = 0; i < NumPrograms; ++i) {
        WriteProgram(i, Stream);
    }
    return static_cast<int32_t>(Stream.Position() - start);
}

void TDSPBasePlugin::ApplyProgram(int32_t Index, const TProgramBlock& Block) {
    if (Index < 0 || Index >= static_cast<int32_t>(Programs.size())) {
        return;
    }
    // The reset comes first, since the name and values set below would otherwise be lost to it.
    ResetProgram(Index, true);
    TDSPPluginProgram& program = Programs[static_cast<std::size_t>(Index)];
    program.Name = Block.Name;
    // A program stored with fewer values (or none, when it had no name) takes the defaults for
    // the rest.
    for (std::size_t i = 0; i < program.Values.size(); ++i) {
        const ParamDescriptor* desc = ValueDescriptor(static_cast<int32_t>(i));
        float value = desc ? desc->DefaultValue : 0.0f;
        if (i < Block.Values.size()) {
            value = Block.Values[i];
            if (desc && desc->IsGlobal) {
                // A global value also goes into the live state, so in a bank the last program that
                // holds it decides. A global parameter the block lacks gets its default in the
                // program only.
                ParamStates[i].Value = value;
            }
        }
        program.Values[i] = value;
    }
    ProgramLoaded(Index, Block.Version);
}

// The lock spans the reset and the refill, so that its other holders do not meet a half-loaded
// bank. Each option is read only from versions that carry it: version 18 supplies the first three,
// but leaves ModResolution as it is.
void TDSPBasePlugin::ApplyBankChunk(TBankChunk& Chunk) {
    TProgramsLock lock(*this);
    ResetAllPrograms();
    if (Chunk.Version > 14) {
        ResetCCMode = Choice(Chunk.ResetCCMode, {0, 1, 2, 3});
    }
    if (Chunk.Version > 16) {
        PreviousTheme = Theme;
        Theme = Choice(Chunk.Theme, {0, 1, 3, 4, 5, 6});
    }
    if (Chunk.Version > 17) {
        TempoSyncMode = Choice(Chunk.TempoSyncMode, {0, 1, 2, 3, 4, 5, 6});
    }
    if (Chunk.Version > 22) {
        ModResolution = Choice(Chunk.ModResolution, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        UpdateEffectiveModResolution();
    }
    // A chunk without a map keeps the current controller mappings.
    if (Chunk.Map) {
        ControllerMap.TakeMappings(*Chunk.Map);
    }
    for (std::size_t i = 0; i < Chunk.Programs.size(); ++i) {
        ApplyProgram(static_cast<int32_t>(i), Chunk.Programs[i]);
    }
}

int32_t TDSPBasePlugin::ReadChunk(TStream& Stream, int32_t Size, bool ProgramOnly) {
    const int64_t start = Stream.Position();
    // The chunk is read from a copy of its bytes, so nothing beyond it is touched.
    TMemoryStream chunk;
    // A negative size reads nothing, and one larger than the rest of the stream is cut to that
    // rest.
    const int64_t size = std::clamp<int64_t>(Size, 0, Stream.Remaining());
    chunk.CopyFrom(Stream, size);
    chunk.SetPosition(0);
    TDataReader in(chunk);
    const int32_t keepPrograms = std::min(NumPrograms, static_cast<int32_t>(Programs.size()));
    try {
        if (ProgramOnly) {
            const TProgramBlock block = ReadProgramBlock(in, NumParams);
            // Taken only after parsing, so the lock is not held while data is read. The bank
            // branch gets its lock inside ApplyBankChunk.
            TProgramsLock lock(*this);
            ApplyProgram(fCurrentProgram, block);
        } else {
            TBankChunk bank;
            if (!ReadBankChunk(in, keepPrograms, NumParams, bank)) {
                // Turns the refusal into an exception, so that both kinds of failure share the
                // handler below.
                throw EDamagedData("");
            }
            ApplyBankChunk(bank);
        }
    } catch (const EReadError& error) {
        ReportDamage(ProgramOnly ? "program" : "bank", error);
        Stream.SetPosition(start);
        return 0;
    }
    // Copying moved the stream by the whole size; this sets it right behind the bytes really used.
    // With a size of 500 and 320 consumed, it ends at start + 320.
    Stream.SetPosition(start + in.Consumed());
    return static_cast<int32_t>(in.Consumed());
}

// The block takes 10 bytes of header and 4 per value, so three values make 22 bytes.
int32_t TDSPBasePlugin::WriteParamBlock(TStream& Stream, int32_t Count) {
    const int64_t start = Stream.Position();
    Stream.WriteBuffer(kParamBlockTag, 4);
    WriteInt16(Stream, kChunkVersion);
    WriteInt32(Stream, Count);
    for (int32_t i = 0; i < Count; ++i) {
        WriteFloat(Stream, GetParamNormalized(i));
    }
    return static_cast<int32_t>(Stream.Position() - start);
}

int32_t TDSPBasePlugin::ReadParamBlock(TStream& Stream) {
    const int64_t start = Stream.Position();
    TDataReader in(Stream);
    // Another tag gives 0 and sets nothing, while damage after the right tag throws.
    if (!in.Tag(kParamBlockTag, 4)) {
        return 0;
    }
    std::vector<float> values;
    try {
        in.Int16(); // the version
        const int32_t count = in.Int32();
        in.CheckCount(count, 4, "value");
        for (int32_t i = 0; i < count; ++i) {
            const float value = in.Float();
            // Values beyond NumParams are still read, so the returned size covers the whole block:
            // of 12 values for 8 parameters, 8 are kept and 12 consumed.
            if (i < NumParams) {
                values.push_back(value);
            }
        }
    } catch (const EReadError&) {
        Stream.SetPosition(start);
        throw;
    }
    // One lock around the loop makes the new values take effect together for code that takes the
    // same lock.
    TDspLockGuard lock;
    for (std::size_t i = 0; i < values.size(); ++i) {
        SetParamNormalized(static_cast<int32_t>(i), values[i]);
    }
    return static_cast<int32_t>(in.Consumed());
}
