/*
 * Reads and writes the outer header of program and bank files. Both directions follow one layout:
 * seven 4-byte fields, a name for programs, filler, and a chunk size at the very end for chunk
 * forms. The Size argument alone selects the form; the magic codes are carried through unchecked,
 * so judging them is left to the caller. A change to the layout must be made in both functions.
 */
#include "plugin/fx_file_headers.h"

#include "base/stream_helpers.h"
#include "plugin/data_reader.h"

#include <vector>

namespace {

bool IsProgram(int size) {
    return size == kFxProgramHeaderSize || size == kFxProgramChunkHeaderSize;
}

} // namespace

TFxHeader ReadFxHeader(TDataReader& In, int Size, bool LittleEndianCount) {
    TFxHeader header;
    header.ChunkMagic = In.BigInt32();
    header.ByteSize = In.BigInt32();
    header.FxMagic = In.BigInt32();
    header.Version = In.BigInt32();
    header.FxID = In.BigInt32();
    header.FxVersion = In.BigInt32();
    header.Count = LittleEndianCount ? In.Int32() : In.BigInt32();
    // Seven fields of four bytes have been read so far.
    int read = 28;
    if (IsProgram(Size)) {
        header.Name = In.FixedText(kFxNameField);
        read += kFxNameField;
    }
    if (Size == kFxProgramChunkHeaderSize || Size == kFxBankChunkHeaderSize) {
        // The filler ends four bytes before the header does, leaving room for the chunk size. A
        // bank skips 160 - 4 - 28 = 128 bytes, a program 60 - 4 - 56 = 0.
        In.Skip(Size - 4 - read);
        header.ChunkSize = In.BigInt32();
    } else {
        In.Skip(Size - read);
    }
    return header;
}

void WriteFxHeader(TStream& Stream, const TFxHeader& Header, int Size, bool LittleEndianCount) {
    for (const int32_t field : {Header.ChunkMagic, Header.ByteSize, Header.FxMagic, Header.Version,
                                Header.FxID, Header.FxVersion}) {
        WriteBigInt32(Stream, field);
    }
    if (LittleEndianCount) {
        WriteInt32(Stream, Header.Count);
    } else {
        WriteBigInt32(Stream, Header.Count);
    }
    int written = 28;
    if (IsProgram(Size)) {
        WriteFixedText(Stream, Header.Name, kFxNameField, kFxNameMax);
        written += kFxNameField;
    }
    const bool chunk = Size == kFxProgramChunkHeaderSize || Size == kFxBankChunkHeaderSize;
    // Size must be one of the four header sizes, since a smaller one would make this difference
    // negative and the cast huge. A parameter-form bank gets 212 - 28 = 184 zeros, a program none.
    const std::vector<char> zeros(static_cast<std::size_t>(Size - written - (chunk ? 4 : 0)), 0);
    Stream.WriteBuffer(zeros.data(), static_cast<int64_t>(zeros.size()));
    if (chunk) {
        WriteBigInt32(Stream, Header.ChunkSize);
    }
}
