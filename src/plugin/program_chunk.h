#pragma once

#include "base/stream.h"
#include "plugin/param_ctrl_map.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDataReader;

// The plug-in's own chunk, as it travels inside program and bank files and the plug-in state:
// little-endian tagged blocks. A bank chunk ("DcHnK") holds the options, the controller map and
// every program block ("PgCn"); a program chunk is one program block.
inline constexpr int16_t kChunkVersion = 28;

// A program block as read, before it is applied.
struct TProgramBlock {
    int16_t Version = 0;
    std::string Name;
    std::vector<float> Values; // normalised, limited to 0..1
};

// A bank chunk as read, before it is applied.
struct TBankChunk {
    int16_t Version = 0;
    int16_t ResetCCMode = 0;            // read when Version > 14
    int16_t Theme = 0;                  // read when Version > 16
    int16_t TempoSyncMode = 0;          // read when Version > 17
    int16_t ModResolution = 0;          // read when Version > 22
    std::unique_ptr<TParamCtrlMap> Map; // null when the chunk holds none
    std::vector<TProgramBlock> Programs;
};

// Reads one program block, which may follow a 4-byte size, keeping at most Keep values (the rest
// are read and dropped). Throws EDamagedData when there is no block or it does not fit; a
// missing tag throws with an empty text.
TProgramBlock ReadProgramBlock(TDataReader& In, int32_t Keep);
// Reads a bank chunk, which may follow a 4-byte size, keeping at most KeepPrograms programs of
// at most KeepValues values. False, having read nothing, when the chunk has no tag; throws
// EDamagedData when it does not fit.
bool ReadBankChunk(TDataReader& In, int32_t KeepPrograms, int32_t KeepValues, TBankChunk& Chunk);
// Writes a program block of the name (trimmed) and its values; a program without a name is
// stored without values. Answers the bytes written.
int32_t WriteProgramBlock(TStream& Stream, const std::string& Name, const std::vector<float>& Values);
