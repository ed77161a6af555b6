/*
 * Writes and reads programs, banks and the plug-in's state as fxp and fxb data. Each layout has
 * two forms, a plain list of values and the plug-in's own chunk: ChunkMode chooses the form when
 * writing, a letter in the header when reading. File reads run inside ReadWhole, which rewinds the
 * stream on failure and marks the program as pending on success. The state is a short prefix of
 * tag, version, program number and bank name, followed by a complete bank file. Writing or reading
 * value lists moves the current program along, so the bank methods restore it at the end.
 */
#include "base/memory_stream.h"
#include "base/stream_helpers.h"
#include "engine/engine_services.h"
#include "plugin/data_reader.h"
#include "plugin/dsp_base_plugin.h"
#include "plugin/fx_file_headers.h"
#include "plugin/program_chunk.h"

#include <algorithm>
#include <functional>

namespace {

// The tags are compared without their terminating zero, as 8 and 12 characters; the lengths passed
// with them must follow any change here.
constexpr char kPluginStateTag[] = "FxPlUgIn";
constexpr char kOldStateTag[] = "FXPATCHBANKS";

// The chunk of a file: its length from the header, no more than the stream still holds.
int32_t ChunkLength(TDataReader& in, int32_t stored) {
    if (stored < 0) {
        throw EDamagedData("a chunk length of " + std::to_string(stored) + " is negative");
    }
    // A file cut short gives what is left: a stored 5000 with 1200 bytes remaining becomes 1200.
    // The result never exceeds stored, so it fits the 32 bits.
    return static_cast<int32_t>(std::min<int64_t>(stored, in.Remaining()));
}

// True when the file holds its values as plain lists rather than as the plug-in's own chunk.
bool ParameterForm(TDataReader& in) {
    // The magics of the value lists, FxCk and FxBk, have an x where those of the chunks, FPCh and
    // FBCh, have a capital letter. Peeking leaves the header to be read from its start.
    return in.PeekTag(kFxFormLetterOffset, "x", 1);
}

} // namespace

TFxLoadInfo TDSPBasePlugin::LoadInfo() const {
    return {1, UniqueID, ProgramVersion, NumPrograms};
}

// Selects program Index, because the parameter values are read from the current program. Both
// callers hold a TProgramsLock, and WriteBankFile puts the earlier selection back.
void TDSPBasePlugin::WriteProgramHeader(TStream& Stream, int32_t Index, bool LittleEndianCount) {
    SetProgram(Index);
    // Parameters before FirstFileParam are not stored; the limit keeps the count from going
    // negative when there are no others.
    const int32_t k = std::max(NumParams - FirstFileParam, 0);
    TFxHeader header;
    // The size leaves out the first 8 bytes, the magic and the size itself: a header of 56 bytes
    // counts as 48, and ten values make it 88.
    header.ByteSize = 4 * k + 48;
    header.FxMagic = kFxProgramParams;
    header.FxID = UniqueID;
    header.FxVersion = ProgramVersion;
    header.Count = k;
    header.Name = GetProgramName(Index);
    WriteFxHeader(Stream, header, kFxProgramHeaderSize, LittleEndianCount);
    for (int32_t j = 0; j < k; ++j) {
        WriteBigFloat(Stream, GetParamNormalized(FirstFileParam + j));
    }
}

void TDSPBasePlugin::WriteFxpFile(TStream& Stream) {
    if (!ChunkMode) {
        TProgramsLock lock(*this);
        WriteProgramHeader(Stream, fCurrentProgram, true);
        return;
    }
    TMemoryStream chunk;
    // The chunk is built first because the header ahead of it needs its length.
    const int32_t length = WriteChunk(chunk, true);
    TFxHeader header;
    // The chunk header has 60 bytes, of which 52 count: a chunk of 100 bytes gives 152.
    header.ByteSize = length + 52;
    header.FxMagic = kFxProgramChunk;
    header.FxID = UniqueID;
    header.FxVersion = ProgramVersion;
    header.Count = NumParams;
    header.Name = GetProgramName(fCurrentProgram);
    header.ChunkSize = length;
    WriteFxHeader(Stream, header, kFxProgramChunkHeaderSize, false);
    Stream.WriteBuffer(chunk.Memory(), chunk.Size());
}

// Runs Read on the stream. When it returns false or throws EReadError the stream goes back to
// where it began, but only the exception is reported here; a plain false has to be explained by
// Read itself.
bool TDSPBasePlugin::ReadWhole(TStream& Stream, const std::string& What,
                               const std::function<bool(TDataReader&)>& Read) {
    const int64_t start = Stream.Position();
    TDataReader in(Stream);
    try {
        if (!Read(in)) {
            Stream.SetPosition(start);
            return false;
        }
    } catch (const EReadError& error) {
        ReportDamage(What, error);
        Stream.SetPosition(start);
        return false;
    }
    ProgramPending = true;
    PostDisplayUpdate();
    return true;
}

bool TDSPBasePlugin::ReadFileChunk(TDataReader& In, int64_t Length, bool ProgramOnly) {
    TMemoryStream chunk;
    // The chunk gets a stream of its own, so ReadChunk cannot run on into data that follows it. A
    // result of zero or less counts as not loaded.
    chunk.CopyFrom(In.Stream(), std::min(Length, In.Remaining()));
    chunk.SetPosition(0);
    return ReadChunk(chunk, static_cast<int32_t>(chunk.Size()), ProgramOnly) > 0;
}

bool TDSPBasePlugin::ReadFxpStream(TStream& Stream) {
    return ReadWhole(Stream, "program", [this](TDataReader& in) {
        if (ParameterForm(in)) {
            const TFxHeader header = ReadFxHeader(in, kFxProgramHeaderSize, true);
            if (header.ChunkMagic != kFxChunkMagic || header.FxMagic != kFxProgramParams) {
                throw EDamagedData("");
            }
            // The count may be stored in either byte order (other hosts write it big-endian):
            // only the values present are read.
            const int64_t count = std::clamp<int64_t>(header.Count, 0, in.Remaining() / 4);
            // The values are gathered before BeginLoadProgram, so a read error leaves the program
            // untouched. With 40 bytes left at most ten are read: a count of 10 in the other byte
            // order appears as 167772160 and is cut to that.
            std::vector<float> values;
            for (int64_t j = 0; j < count; ++j) {
                const float value = in.BigFloat();
                // Values beyond the plug-in's parameters are read but dropped.
                if (FirstFileParam + j < NumParams) {
                    values.push_back(value);
                }
            }
            BeginLoadProgram(LoadInfo());
            TProgramsLock lock(*this);
            SetProgramName(fCurrentProgram, header.Name);
            for (std::size_t j = 0; j < values.size(); ++j) {
                SetParamNormalized(FirstFileParam + static_cast<int32_t>(j), values[j]);
            }
            return true;
        }
        const TFxHeader header = ReadFxHeader(in, kFxProgramChunkHeaderSize, false);
        if (header.ChunkMagic != kFxChunkMagic || header.FxMagic != kFxProgramChunk) {
            throw EDamagedData("");
        }
        // The tag found at offset 4 shows that four other bytes precede the chunk. They are
        // skipped before ChunkLength looks at what remains.
        if (in.PeekTag(4, "PgCn", 4)) {
            in.Skip(4);
        }
        if (!ReadFileChunk(in, ChunkLength(in, header.ChunkSize), true)) {
            return false;
        }
        // Set after the chunk, so the header's name replaces one the chunk may have brought, and a
        // refused chunk changes no name here.
        SetProgramName(fCurrentProgram, header.Name);
        return true;
    });
}

void TDSPBasePlugin::WriteBankFile(TStream& Stream) {
    // This may name the first program, so saving can change the bank in memory too.
    EnsureProgramNames();
    if (ChunkMode) {
        TMemoryStream chunk;
        const int32_t length = WriteChunk(chunk, false);
        TFxHeader header;
        // The chunk header of a bank has 160 bytes, of which 152 count: a chunk of 100 bytes gives
        // 252.
        header.ByteSize = length + 152;
        header.FxMagic = kFxBankChunk;
        header.FxID = UniqueID;
        header.FxVersion = ProgramVersion;
        header.Count = NumPrograms;
        header.ChunkSize = length;
        WriteFxHeader(Stream, header, kFxBankChunkHeaderSize, false);
        Stream.WriteBuffer(chunk.Memory(), chunk.Size());
        return;
    }
    const int32_t k = std::max(NumParams - FirstFileParam, 0);
    TFxHeader header;
    header.ByteSize = 204 + NumPrograms * (56 + 4 * k);
    header.FxMagic = kFxBankParams;
    header.FxID = UniqueID;
    header.FxVersion = ProgramVersion;
    header.Count = NumPrograms;
    WriteFxHeader(Stream, header, kFxBankHeaderSize, false);
    TProgramsLock lock(*this);
    // WriteProgramHeader selects every program in turn, so the user's selection is kept here and
    // restored after the loop.
    const int32_t current = fCurrentProgram;
    for (int32_t i = 0; i < NumPrograms; ++i) {
        WriteProgramHeader(Stream, i, false);
    }
    SetProgram(current);
}

bool TDSPBasePlugin::OpenBankFile(TStream& Stream, int16_t Version) {
    TBusyCursor busy;
    return ReadWhole(Stream, "bank", [this, Version](TDataReader& in) {
        if (ParameterForm(in)) {
            ReadParameterBank(in);
            return true;
        }
        const TFxHeader header = ReadFxHeader(in, kFxBankChunkHeaderSize, false);
        if (header.ChunkMagic != kFxChunkMagic || header.FxMagic != kFxBankChunk) {
            throw EDamagedData("");
        }
        // Taken before the four bytes may be skipped. If 1000 bytes are stored and left, 996
        // remain after the skip, and ReadFileChunk limits the copy to them.
        const int32_t length = ChunkLength(in, header.ChunkSize);
        // Banks of old versions put 4 bytes before the chunk; a chunk of this plug-in's own
        // that begins at once is read as it is.
        if ((Version < 3 && !in.PeekTag(0, "DcHnK", 5)) || in.PeekTag(4, "DcHn", 4)) {
            // Reached by an old version whose chunk does not begin at once, or by any version when
            // the chunk's tag stands four bytes further on.
            in.Skip(std::min<int64_t>(4, in.Remaining()));
        }
        return ReadFileChunk(in, length, false);
    });
}

// Reads a bank of value lists in two passes: all programs are parsed first, and the plug-in is
// changed only afterwards. Damage in the last program therefore still leaves the whole bank as it
// was.
void TDSPBasePlugin::ReadParameterBank(TDataReader& In) {
    const TFxHeader bank = ReadFxHeader(In, kFxBankHeaderSize, false);
    if (bank.ChunkMagic != kFxChunkMagic || bank.FxMagic != kFxBankParams) {
        throw EDamagedData("");
    }
    In.CheckCount(bank.Count, kFxProgramHeaderSize, "program");
    struct Read {
        std::string Name;
        std::vector<float> Values;
    };
    std::vector<Read> programs;
    for (int32_t i = 0; i < bank.Count; ++i) {
        const TFxHeader header = ReadFxHeader(In, kFxProgramHeaderSize, false);
        if (header.ChunkMagic != kFxChunkMagic || header.FxMagic != kFxProgramParams) {
            throw EDamagedData("program " + std::to_string(i) + " of the bank has no program header");
        }
        In.CheckCount(header.Count, 4, "value");
        Read program{header.Name, {}};
        for (int32_t j = 0; j < header.Count; ++j) {
            const float value = In.BigFloat();
            if (FirstFileParam + j < NumParams) {
                program.Values.push_back(value);
            }
        }
        // Programs beyond the plug-in's own number are parsed, to reach the next header and find
        // damage, but not kept.
        if (i < NumPrograms && i < static_cast<int32_t>(Programs.size())) {
            programs.push_back(std::move(program));
        }
    }
    BeginLoadBank(LoadInfo());
    TProgramsLock lock(*this);
    const int32_t current = fCurrentProgram;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        // SetParamNormalized works on the current program, so each one is selected before its
        // values are set.
        SetProgram(static_cast<int32_t>(i));
        SetProgramName(static_cast<int32_t>(i), programs[i].Name);
        for (std::size_t j = 0; j < programs[i].Values.size(); ++j) {
            SetParamNormalized(FirstFileParam + static_cast<int32_t>(j), programs[i].Values[j]);
        }
    }
    SetProgram(current);
}

// Returns the length of the prefix alone, 12 bytes and the stored bank name; the bank file behind
// it is not counted.
int32_t TDSPBasePlugin::WriteState(TStream& Stream) {
    const int64_t start = Stream.Position();
    Stream.WriteBuffer(kPluginStateTag, 8);
    WriteInt16(Stream, kChunkVersion);
    WriteInt16(Stream, fCurrentProgram);
    WriteStr32(Stream, BankName);
    const auto written = static_cast<int32_t>(Stream.Position() - start);
    WriteBankFile(Stream);
    return written;
}

bool TDSPBasePlugin::ReadState(TStream& Stream) {
    const int64_t start = Stream.Position();
    TDataReader in(Stream);
    try {
        if (in.Tag(kPluginStateTag, 8)) {
            const int16_t version = in.Int16();
            const int16_t current = in.Int16();
            const std::string bankName = in.Str32();
            // OpenBankFile goes back no further than its own start, behind the prefix, so the
            // stream is set back to the tag here.
            if (!OpenBankFile(Stream, version)) {
                Stream.SetPosition(start);
                return false;
            }
            // The name was held back until the bank had loaded, so a failed state keeps the old
            // one. SetProgram ignores a number out of range, and the selection then stays.
            BankName = bankName;
            SetProgram(current);
            ProgramPending = true;
            return true;
        }
        // An empty stream means there is no state: false, but no damage to report.
        if (in.Remaining() == 0) {
            return false;
        }
        if (!in.Tag(kOldStateTag, 12)) {
            throw EDamagedData("");
        }
        // The block of an old version: skipped, nothing in it is loaded.
        in.Int32();
        const int32_t count = in.Int32();
        in.CheckCount(count, 8, "bank");
        for (int32_t i = 0; i < count; ++i) {
            in.Int32();
            in.Str32();
        }
        // False because nothing was loaded, yet the stream stays behind the block, so data after
        // it can still be read.
        return false;
    } catch (const EReadError& error) {
        ReportDamage("state", error);
        Stream.SetPosition(start);
        return false;
    }
}
