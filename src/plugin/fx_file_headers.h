#pragma once

#include "base/stream.h"
#include "plugin/four_cc.h"

#include <cstdint>
#include <string>

class TDataReader;

// The outer headers of program (".fxp") and bank (".fxb") files: big-endian fields with
// four-character codes that read as text. The parameter forms hold plain value lists, the chunk
// forms the plug-in's own chunk.
inline constexpr int32_t kFxChunkMagic = MakeFourCC('C', 'c', 'n', 'K');
inline constexpr int32_t kFxProgramParams = MakeFourCC('F', 'x', 'C', 'k');
inline constexpr int32_t kFxProgramChunk = MakeFourCC('F', 'P', 'C', 'h');
inline constexpr int32_t kFxBankParams = MakeFourCC('F', 'x', 'B', 'k');
inline constexpr int32_t kFxBankChunk = MakeFourCC('F', 'B', 'C', 'h');

inline constexpr int kFxProgramHeaderSize = 56;      // a parameter-form program
inline constexpr int kFxProgramChunkHeaderSize = 60; // then the chunk
inline constexpr int kFxBankHeaderSize = 212;        // a parameter-form bank (a size of our own)
inline constexpr int kFxBankChunkHeaderSize = 160;
// The name field of a program header: at most 26 characters, zero-filled to 28 bytes.
inline constexpr int kFxNameField = 28;
inline constexpr int kFxNameMax = 26;

struct TFxHeader {
    int32_t ChunkMagic = kFxChunkMagic;
    int32_t ByteSize = 0; // bytes after this field
    int32_t FxMagic = 0;
    int32_t Version = 1;
    int32_t FxID = 0;
    int32_t FxVersion = 0;
    int32_t Count = 0;     // parameters of a program, programs of a bank
    std::string Name;      // programs only
    int32_t ChunkSize = 0; // chunk forms only
};

// Byte 9 of a file, the second letter of its form code, is "x" in the parameter forms.
inline constexpr int64_t kFxFormLetterOffset = 9;

// Reads a header of the given size (one of the sizes above). The count of a parameter-form
// program file is little-endian (this program's own order for that field); every other field is
// big-endian.
TFxHeader ReadFxHeader(TDataReader& In, int Size, bool LittleEndianCount);
void WriteFxHeader(TStream& Stream, const TFxHeader& Header, int Size, bool LittleEndianCount);
