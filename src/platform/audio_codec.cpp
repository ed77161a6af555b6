/*
 * Converts audio between PCM and coded formats by choosing one block coder per stream and feeding
 * it block after block. Raw format blocks are parsed into CodecFormat, and MakeCoder then picks
 * the built-in PCM coder or asks the driver with the matching tag. PCM is not in the driver list,
 * so lookups and listings handle it separately. A caller opens a stream, prepares a header,
 * converts as often as needed, unprepares the header and closes the stream. The coder belongs to
 * the stream and may carry state from one call to the next until it is reset.
 */
#include "platform/audio_codec.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/codec_driver.h"

// CodecStream is a plain pointer to this; CodecStreamClose deletes it together with its coder.
struct CodecStreamState {
    std::unique_ptr<BlockCoder> Coder;
    // A conversion is running (a second one at the same time is refused).
    bool Busy = false;
};

namespace {

// The order here is the order in which CodecFormatTags lists the tags after PCM.
const std::vector<const CodecDriver*>& Drivers() {
    static const std::vector<const CodecDriver*> drivers = {&AdpcmDriver(), &ALawDriver(), &MuLawDriver(),
                                                            &ImaAdpcmDriver(), &Gsm610Driver()};
    return drivers;
}

const CodecDriver* DriverFor(uint16_t tag) {
    for (const CodecDriver* d : Drivers())
        if (d->Tag() == tag)
            return d;
    return nullptr;
}

// BlockAlign must agree with the other fields: stereo at 16 bits needs 2 * 16 / 8 = 4. AvgBytes is
// not checked.
bool ValidPcm(const CodecFormat& f) {
    return f.Tag == kTagPcm && f.Channels >= 1 && f.Rate >= 1 && (f.Bits == 8 || f.Bits == 16) &&
           f.BlockAlign == f.Channels * f.Bits / 8;
}

// Stereo, 44100 Hz and 16 bits give an align of 4 and 176400 bytes per second.
CodecFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    const auto align = uint16_t(channels * bits / 8);
    return {kTagPcm, channels, rate, rate * align, align, bits, {}};
}

// PCM of one sample size to another; a block is one frame.
class PcmCoder : public BlockCoder {
public:
    PcmCoder(uint16_t channels, uint16_t fromBits, uint16_t toBits)
        : channels_(channels), from_(fromBits / 8u), to_(toBits / 8u) {}
    size_t SourceBlock() const override { return channels_ * from_; }
    size_t DestBlock() const override { return channels_ * to_; }
    // Converts one frame however many bytes are offered, and makes nothing from a part frame.
    size_t Convert(const uint8_t* source, size_t bytes, uint8_t* dest) override {
        if (bytes < SourceBlock())
            return 0;
        for (size_t c = 0; c < channels_; ++c) {
            // 8-bit samples are unsigned around 128 and are widened to the 16-bit scale: 200
            // becomes 72 * 256 = 18432. The way back drops the low byte and gives 72 + 128 = 200
            // again.
            const int v = from_ == 1 ? (source[c] - 128) * 256 : GetSample(source + 2 * c);
            if (to_ == 1)
                dest[c] = uint8_t((v >> 8) + 128);
            else
                PutSample(dest + 2 * c, v);
        }
        return DestBlock();
    }

private:
    size_t channels_, from_, to_;
};

bool ParseBoth(const uint8_t* source, size_t sourceSize, const uint8_t* dest, size_t destSize, CodecFormat& s,
               CodecFormat& d) {
    return source && dest && CodecFormat::Parse(source, sourceSize, s) &&
           CodecFormat::Parse(dest, destSize, d);
}

// The coder of a conversion, or nothing when the layer cannot make it.
std::unique_ptr<BlockCoder> MakeCoder(const CodecFormat& s, const CodecFormat& d) {
    // Between two PCM formats only the sample size can change; there is no resampling or channel
    // mixing.
    if (ValidPcm(s) && ValidPcm(d))
        return s.Channels == d.Channels && s.Rate == d.Rate
                   ? std::make_unique<PcmCoder>(s.Channels, s.Bits, d.Bits)
                   : nullptr;
    // A 16-bit PCM destination means decoding; otherwise the source has to be the PCM side. Coded
    // to 8-bit PCM therefore fails below, because the coded source is then taken for the PCM side.
    const bool decode = ValidPcm(d) && d.Bits == 16;
    const CodecFormat& coded = decode ? s : d;
    const CodecFormat& pcm = decode ? d : s;
    if (!ValidPcm(pcm) || pcm.Bits != 16 || pcm.Channels != coded.Channels || pcm.Rate != coded.Rate)
        return nullptr;
    const CodecDriver* driver = DriverFor(coded.Tag);
    // Valid must pass before a coder is made, since a driver may build one from the format without
    // checking it again.
    if (!driver || !driver->Valid(coded))
        return nullptr;
    return decode ? driver->Decoder(coded) : driver->Encoder(coded);
}

} // namespace

bool CodecFormat::Parse(const uint8_t* b, size_t size, CodecFormat& f) {
    if (size < 16)
        return false;
    f.Tag = uint16_t(b[0] | b[1] << 8);
    f.Channels = uint16_t(b[2] | b[3] << 8);
    f.Rate = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    f.AvgBytes = uint32_t(b[8]) | uint32_t(b[9]) << 8 | uint32_t(b[10]) << 16 | uint32_t(b[11]) << 24;
    f.BlockAlign = uint16_t(b[12] | b[13] << 8);
    f.Bits = uint16_t(b[14] | b[15] << 8);
    // Format may be a reused object, and old extra bytes would otherwise be stored again.
    f.Extra.clear();
    if (size >= 18 && f.Tag != kTagPcm) {
        // The stated size is cut to the bytes present: 40 stated in a 50-byte block gives min(40,
        // 32) = 32.
        const size_t extra = std::min<size_t>(size_t(b[16] | b[17] << 8), size - 18);
        f.Extra.assign(b + 18, b + 18 + extra);
    }
    return true;
}

bool CodecFormat::Store(uint8_t* b, size_t size) const {
    // The extra size field is always written, so even PCM needs 18 bytes here, although Parse
    // accepts 16. Nothing is written on failure.
    if (size < 18 + Extra.size())
        return false;
    std::memset(b, 0, size);
    const uint32_t words[] = {Rate, AvgBytes};
    b[0] = uint8_t(Tag);
    b[1] = uint8_t(Tag >> 8);
    b[2] = uint8_t(Channels);
    b[3] = uint8_t(Channels >> 8);
    // Rate goes to bytes 4 to 7 and AvgBytes to bytes 8 to 11, low byte first.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i)
            b[4 + 4 * w + i] = uint8_t(words[w] >> (8 * i));
    b[12] = uint8_t(BlockAlign);
    b[13] = uint8_t(BlockAlign >> 8);
    b[14] = uint8_t(Bits);
    b[15] = uint8_t(Bits >> 8);
    b[16] = uint8_t(Extra.size());
    b[17] = uint8_t(Extra.size() >> 8);
    if (!Extra.empty())
        std::memcpy(b + 18, Extra.data(), Extra.size());
    return true;
}

int CodecCount() {
    return int(Drivers().size()) + 1;
}

std::vector<uint16_t> CodecFormatTags() {
    std::vector<uint16_t> tags = {kTagPcm};
    for (const CodecDriver* d : Drivers())
        tags.push_back(d->Tag());
    return tags;
}

int CodecFormatTagDetails(uint16_t Tag, std::string& Name) {
    if (Tag == kTagPcm) {
        Name = "PCM";
        return kCodecOk;
    }
    const CodecDriver* driver = DriverFor(Tag);
    if (!driver)
        return kCodecNotPossible;
    Name = driver->Name();
    return kCodecOk;
}

int CodecFormatDetails(const uint8_t* Block, size_t Size, std::string& Description) {
    CodecFormat f;
    if (!Block || !CodecFormat::Parse(Block, Size, f))
        return kCodecInvalidParam;
    const CodecDriver* driver = DriverFor(f.Tag);
    if (!(f.Tag == kTagPcm ? ValidPcm(f) : driver && driver->Valid(f)))
        return kCodecNotPossible;
    // A format that states 0 bits gets no bit count in its description.
    Description = std::to_string(f.Rate) + " Hz, " + (f.Bits ? std::to_string(f.Bits) + " Bit, " : "") +
                  (f.Channels == 1   ? "Mono"
                   : f.Channels == 2 ? "Stereo"
                                     : std::to_string(f.Channels) + " Channels");
    return kCodecOk;
}

int CodecFormatSuggest(const uint8_t* Source, size_t SourceSize, uint8_t* Dest, size_t DestSize,
                       unsigned Flags) {
    CodecFormat s, wanted;
    // Dest is both input and output, so its wishes are parsed before anything is written to it.
    if (!Dest || !ParseBoth(Source, SourceSize, Dest, DestSize, s, wanted))
        return kCodecInvalidParam;
    if (Flags & ~(kSuggestTag | kSuggestChannels | kSuggestRate | kSuggestBits))
        return kCodecInvalidFlag;
    const CodecDriver* sourceDriver = DriverFor(s.Tag);
    const bool sourcePcm = ValidPcm(s);
    if (!sourcePcm && !(sourceDriver && sourceDriver->Valid(s)))
        return kCodecNotPossible;
    // No conversion here changes channels or rate, so a value to keep must already equal the
    // source's.
    if ((Flags & kSuggestChannels) && wanted.Channels != s.Channels)
        return kCodecNotPossible;
    if ((Flags & kSuggestRate) && wanted.Rate != s.Rate)
        return kCodecNotPossible;
    CodecFormat result;
    // Without a wanted tag the suggestion is PCM, for PCM and coded sources alike.
    const uint16_t tag = (Flags & kSuggestTag) ? wanted.Tag : sourcePcm ? s.Tag : kTagPcm;
    if (tag == kTagPcm) {
        // Coded formats decode to 16 bits; PCM may change its sample size.
        uint16_t bits = 16;
        if (Flags & kSuggestBits) {
            if (!(wanted.Bits == 16 || (sourcePcm && wanted.Bits == 8)))
                return kCodecNotPossible;
            bits = wanted.Bits;
        } else if (sourcePcm) {
            bits = s.Bits;
        }
        result = Pcm(s.Channels, s.Rate, bits);
    } else {
        const CodecDriver* driver = DriverFor(tag);
        // Only 16-bit PCM can be encoded. Encoded fills result, so it must run before the bits are
        // compared below.
        if (!sourcePcm || s.Bits != 16 || !driver || !driver->Encoded(s, result))
            return kCodecNotPossible;
        if ((Flags & kSuggestBits) && wanted.Bits != result.Bits)
            return kCodecNotPossible;
    }
    return result.Store(Dest, DestSize) ? kCodecOk : kCodecNotPossible;
}

int CodecStreamOpen(CodecStream& Stream, const uint8_t* Source, size_t SourceSize, const uint8_t* Dest,
                    size_t DestSize, unsigned Flags) {
    // Cleared first, so every failure and every query leaves the handle empty.
    Stream = nullptr;
    if (Flags & ~(kOpenQuery | kOpenNonRealtime))
        return kCodecInvalidFlag;
    CodecFormat s, d;
    if (!ParseBoth(Source, SourceSize, Dest, DestSize, s, d))
        return kCodecInvalidParam;
    // Building the coder is itself the test, so a query builds one too and lets it go on return.
    auto coder = MakeCoder(s, d);
    if (!coder)
        return kCodecNotPossible;
    if (Flags & kOpenQuery)
        return kCodecOk;
    auto* state = new (std::nothrow) CodecStreamState;
    if (!state)
        return kCodecNoMemory;
    state->Coder = std::move(coder);
    Stream = state;
    return kCodecOk;
}

int CodecStreamSize(CodecStream Stream, uint32_t Bytes, uint32_t& Result, unsigned Flags) {
    Result = 0;
    if (!Stream)
        return kCodecInvalidHandle;
    if (Flags & ~kSizeDestination)
        return kCodecInvalidFlag;
    if (Bytes == 0)
        return kCodecInvalidParam;
    const BlockCoder& c = *Stream->Coder;
    // With a 4-byte source block and a 2-byte destination block, 10 source bytes start 3 blocks
    // and need 6 bytes. Asked the other way, 5 destination bytes hold 2 whole blocks, which take 8
    // source bytes.
    const bool fromSource = !(Flags & kSizeDestination);
    const uint64_t inBlock = fromSource ? c.SourceBlock() : c.DestBlock();
    const uint64_t outBlock = fromSource ? c.DestBlock() : c.SourceBlock();
    // From the source: room for every block the bytes start; to fill a destination: whole blocks.
    const uint64_t blocks = fromSource ? (Bytes + inBlock - 1) / inBlock : Bytes / inBlock;
    // Zero blocks arise when the destination is smaller than one block. The product is formed in
    // 64 bits, so a result too large for 32 bits is refused instead of wrapped.
    if (blocks == 0 || blocks * outBlock > UINT32_MAX)
        return kCodecNotPossible;
    Result = uint32_t(blocks * outBlock);
    return kCodecOk;
}

int CodecStreamPrepareHeader(CodecStream Stream, CodecStreamHeader& Header) {
    if (!Stream)
        return kCodecInvalidHandle;
    if (!Header.Source || !Header.Dest)
        return kCodecInvalidParam;
    // Only marks the header; CodecStreamConvert relies on this check and does not test the
    // pointers again.
    Header.Prepared = true;
    return kCodecOk;
}

int CodecStreamUnprepareHeader(CodecStream Stream, CodecStreamHeader& Header) {
    if (!Stream)
        return kCodecInvalidHandle;
    if (!Header.Prepared)
        return kCodecUnprepared;
    Header.Prepared = false;
    return kCodecOk;
}

int CodecStreamConvert(CodecStream Stream, CodecStreamHeader& Header, unsigned Flags) {
    if (!Stream)
        return kCodecInvalidHandle;
    if (Flags & ~(kConvertBlockAlign | kConvertStart | kConvertEnd))
        return kCodecInvalidFlag;
    if (!Header.Prepared)
        return kCodecUnprepared;
    if (Stream->Busy)
        return kCodecBusy;
    Stream->Busy = true;
    BlockCoder& c = *Stream->Coder;
    // The reset has to come before the first block, or state from earlier audio would leak into
    // the new run.
    if (Flags & kConvertStart)
        c.Reset();
    const size_t inBlock = c.SourceBlock(), outBlock = c.DestBlock();
    size_t used = 0, made = 0;
    // Neither count passes its length, so the unsigned subtractions cannot wrap. The loop stops
    // when either side lacks a whole block.
    while (Header.SourceLength - used >= inBlock && Header.DestLength - made >= outBlock) {
        made += c.Convert(Header.Source + used, inBlock, Header.Dest + made);
        used += inBlock;
    }
    // A last part block converts as far as its bytes reach, unless whole blocks were asked for.
    const size_t rest = Header.SourceLength - used;
    // A rest of a whole block or more means the destination ran out, and it stays unconverted for
    // a later call. A shorter rest counts as used even if the coder makes nothing from it.
    if (!(Flags & kConvertBlockAlign) && rest > 0 && rest < inBlock && Header.DestLength - made >= outBlock) {
        made += c.Convert(Header.Source + used, rest, Header.Dest + made);
        used += rest;
    }
    // Success can mean no progress at all, so callers go by these counts and not by the result
    // code.
    Header.SourceUsed = uint32_t(used);
    Header.DestUsed = uint32_t(made);
    Stream->Busy = false;
    return kCodecOk;
}

int CodecStreamReset(CodecStream Stream) {
    if (!Stream)
        return kCodecInvalidHandle;
    Stream->Coder->Reset();
    return kCodecOk;
}

int CodecStreamClose(CodecStream Stream) {
    if (!Stream)
        return kCodecInvalidHandle;
    delete Stream;
    return kCodecOk;
}
