#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program's own audio codec layer: it converts between 16-bit (and 8-bit) PCM and the
// compressed wave formats (mu-law, A-law, IMA ADPCM, ADPCM with coefficient sets, GSM 6.10) in
// both directions, block by block, the way compressed WAV files store them. Format blocks are the
// WAV fmt record (little-endian: tag, channels, rate, average bytes per second, block align,
// bits, extra size, then the extra bytes).

// Result codes.
inline constexpr int kCodecOk = 0;
inline constexpr int kCodecInvalidHandle = 5;
inline constexpr int kCodecNoDriver = 6;
inline constexpr int kCodecNoMemory = 7;
inline constexpr int kCodecInvalidFlag = 10;
inline constexpr int kCodecInvalidParam = 11;
inline constexpr int kCodecNotPossible = 512;
inline constexpr int kCodecBusy = 513;
inline constexpr int kCodecUnprepared = 514;

// Format tags the layer knows.
inline constexpr uint16_t kTagPcm = 1;
inline constexpr uint16_t kTagAdpcm = 2;
inline constexpr uint16_t kTagALaw = 6;
inline constexpr uint16_t kTagMuLaw = 7;
inline constexpr uint16_t kTagImaAdpcm = 0x11;
inline constexpr uint16_t kTagGsm610 = 0x31;

// Suggest flags: which fields of the destination the suggestion must keep.
inline constexpr unsigned kSuggestTag = 0x10000;
inline constexpr unsigned kSuggestChannels = 0x20000;
inline constexpr unsigned kSuggestRate = 0x40000;
inline constexpr unsigned kSuggestBits = 0x80000;
// Open flags.
inline constexpr unsigned kOpenQuery = 0x1;
inline constexpr unsigned kOpenNonRealtime = 0x4;
// Convert flags: whole blocks only; the first and the last call of a stream.
inline constexpr unsigned kConvertBlockAlign = 0x4;
inline constexpr unsigned kConvertStart = 0x10;
inline constexpr unsigned kConvertEnd = 0x20;
// Size flags: from source bytes to destination bytes, or back.
inline constexpr unsigned kSizeSource = 0x0;
inline constexpr unsigned kSizeDestination = 0x1;

// A format block in memory.
struct CodecFormat {
    uint16_t Tag = 0;
    uint16_t Channels = 0;
    uint32_t Rate = 0;
    uint32_t AvgBytes = 0;
    uint16_t BlockAlign = 0;
    uint16_t Bits = 0;
    std::vector<uint8_t> Extra;

    // Reads a format block of Size bytes (at least 16; the extra bytes as far as they are there).
    static bool Parse(const uint8_t* Block, size_t Size, CodecFormat& Format);
    // Writes the block into Size bytes (the rest zeroed); false when it does not fit.
    bool Store(uint8_t* Block, size_t Size) const;
};

// One conversion's buffers: the stream fills the used counts.
struct CodecStreamHeader {
    const uint8_t* Source = nullptr;
    uint32_t SourceLength = 0;
    uint32_t SourceUsed = 0;
    uint8_t* Dest = nullptr;
    uint32_t DestLength = 0;
    uint32_t DestUsed = 0;
    bool Prepared = false;
};

struct CodecStreamState;
using CodecStream = CodecStreamState*;

// The number of codecs the layer offers.
int CodecCount();
// Every format tag the layer offers, PCM first.
std::vector<uint16_t> CodecFormatTags();
// The name of Tag; kCodecNotPossible when the layer does not know it.
int CodecFormatTagDetails(uint16_t Tag, std::string& Name);
// A description of a format block ("8000 Hz, 4 Bit, Mono"); kCodecNotPossible for an unknown one.
int CodecFormatDetails(const uint8_t* Block, size_t Size, std::string& Description);

// Fills Dest (DestSize bytes; read first for the fields that Flags keep) with a format that
// Source converts to.
int CodecFormatSuggest(const uint8_t* Source, size_t SourceSize, uint8_t* Dest, size_t DestSize,
                       unsigned Flags);
// Opens a conversion from Source to Dest. With kOpenQuery only tells whether it is possible, and
// Stream stays empty.
int CodecStreamOpen(CodecStream& Stream, const uint8_t* Source, size_t SourceSize, const uint8_t* Dest,
                    size_t DestSize, unsigned Flags);
// The destination bytes that Bytes source bytes give (kSizeSource), or the source bytes that
// fill Bytes destination bytes (kSizeDestination).
int CodecStreamSize(CodecStream Stream, uint32_t Bytes, uint32_t& Result, unsigned Flags);
int CodecStreamPrepareHeader(CodecStream Stream, CodecStreamHeader& Header);
int CodecStreamUnprepareHeader(CodecStream Stream, CodecStreamHeader& Header);
// Converts the header's source into its destination. With kConvertBlockAlign only whole source
// blocks are taken (SourceUsed tells how many bytes); without it, a last part block is converted
// as far as its bytes reach.
int CodecStreamConvert(CodecStream Stream, CodecStreamHeader& Header, unsigned Flags);
// Forgets the state the stream carries from one block to the next.
int CodecStreamReset(CodecStream Stream);
int CodecStreamClose(CodecStream Stream);
