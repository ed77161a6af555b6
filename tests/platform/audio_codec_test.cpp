/*
 * Drives the codec layer through its stream and format calls and checks sizes, return codes and
 * sound quality. Formats travel as byte blocks: Block stores a CodecFormat in one, and Parse reads
 * back what the layer has written into it. Coded asks the layer for a complete coded format, and
 * ConvertAll then runs data through a stream: open, size, prepare, convert repeatedly, unprepare,
 * close. The round trip encodes a sine and decodes it again, comparing by signal-to-noise ratio
 * because the codecs are lossy. The other tests call the layer directly to pin down block counts,
 * flags and refusals.
 */
#include "platform/audio_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

std::vector<uint8_t> Block(const CodecFormat& f) {
    std::vector<uint8_t> b(129);
    EXPECT_TRUE(f.Store(b.data(), b.size()));
    return b;
}

CodecFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits = 16) {
    // Integer division: 2 channels of 16 bits give 4, but 1 channel of 4 bits gives 0. Such 4-bit
    // formats serve below only as a request to the suggest call.
    const auto align = uint16_t(channels * bits / 8);
    return {kTagPcm, channels, rate, rate * align, align, bits, {}};
}

// The coded format the layer suggests for 16-bit PCM.
CodecFormat Coded(uint16_t tag, uint16_t channels, uint32_t rate) {
    auto source = Block(Pcm(channels, rate));
    CodecFormat wanted;
    // Only the tag is filled in; kSuggestTag holds the layer to it, and the layer writes the other
    // fields into the same block.
    wanted.Tag = tag;
    auto dest = Block(wanted);
    EXPECT_EQ(CodecFormatSuggest(source.data(), source.size(), dest.data(), dest.size(), kSuggestTag),
              kCodecOk)
        << tag;
    CodecFormat f;
    CodecFormat::Parse(dest.data(), dest.size(), f);
    return f;
}

// Runs a whole conversion through one stream in calls of Chunk source bytes, carrying what a
// call leaves over, the way the readers and the export drive it.
std::vector<uint8_t> ConvertAll(const CodecFormat& from, const CodecFormat& to,
                                const std::vector<uint8_t>& data, uint32_t chunk) {
    const auto s = Block(from), d = Block(to);
    CodecStream stream = nullptr;
    EXPECT_EQ(CodecStreamOpen(stream, s.data(), s.size(), d.data(), d.size(), 0), kCodecOk);
    // A fatal assertion cannot be used in a function that returns a value, so a failed open is
    // reported above and left here by hand.
    if (!stream)
        return {};
    uint32_t outSize = 0;
    // The layer says how much output a full chunk can give, which makes the buffer large enough
    // for every pass of the loop.
    EXPECT_EQ(CodecStreamSize(stream, chunk, outSize, kSizeSource), kCodecOk);
    std::vector<uint8_t> in(chunk), out(outSize), result;
    CodecStreamHeader header;
    header.Source = in.data();
    header.Dest = out.data();
    header.DestLength = outSize;
    // The header is prepared once for these two buffers. Later passes change only SourceLength,
    // which is why leftovers are moved to the front of the buffer and the Source pointer stays
    // put.
    EXPECT_EQ(CodecStreamPrepareHeader(stream, header), kCodecOk);
    size_t pos = 0, carried = 0;
    for (bool last = false; !last;) {
        const size_t n = std::min(chunk - carried, data.size() - pos);
        // The buffer is full of leftovers while data still waits, as with a chunk smaller than one
        // block. Nothing could change on the next pass, so the loop would never end.
        if (n == 0 && pos < data.size()) {
            ADD_FAILURE() << "a full buffer converted nothing";
            break;
        }
        std::memcpy(in.data() + carried, data.data() + pos, n);
        pos += n;
        last = pos == data.size();
        header.SourceLength = uint32_t(carried + n);
        // Whole blocks only until the data has run out; the last call also takes the part block.
        // Empty input still makes one call, with length 0.
        EXPECT_EQ(CodecStreamConvert(stream, header, last ? kConvertEnd : kConvertBlockAlign), kCodecOk);
        result.insert(result.end(), out.begin(), out.begin() + header.DestUsed);
        carried = header.SourceLength - header.SourceUsed;
        // The leftover may overlap its new place, so memcpy would not do.
        std::memmove(in.data(), in.data() + header.SourceUsed, carried);
    }
    EXPECT_EQ(CodecStreamUnprepareHeader(stream, header), kCodecOk);
    EXPECT_EQ(CodecStreamClose(stream), kCodecOk);
    return result;
}

std::vector<uint8_t> Sine(uint16_t channels, uint32_t rate, size_t frames) {
    std::vector<uint8_t> b(frames * channels * 2);
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels; ++c) {
            // The channels carry different tones, 300 Hz and 500 Hz, so swapped or mixed channels
            // would spoil the ratio.
            const auto v =
                int16_t(std::lrint(9000 * std::sin(2 * M_PI * (300.0 + 200 * c) * double(i) / rate)));
            // Low byte first: -2 is 0xFFFE and becomes FE, FF.
            b[(i * channels + c) * 2] = uint8_t(v);
            b[(i * channels + c) * 2 + 1] = uint8_t(uint16_t(v) >> 8);
        }
    return b;
}

// Compares 16-bit samples over the shorter of the two buffers, so the padding at the end of a
// decode does not count as noise. An odd last byte is left out.
double Snr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2) {
        // The conversion to int16_t brings the sign back: FE, FF joins to 65534 and reads as -2.
        const double x = int16_t(a[i] | a[i + 1] << 8), y = int16_t(b[i] | b[i + 1] << 8);
        signal += x * x;
        noise += (x - y) * (x - y);
    }
    // The floor of 1 avoids a division by zero when both buffers are equal.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

TEST(AudioCodec, EveryCodecRoundTripsThroughBothDirections) {
    struct Case {
        uint16_t tag;
        uint16_t channels;
        uint32_t rate;
        double minSnr;
    };
    const Case cases[] = {{kTagMuLaw, 2, 8000, 30},     {kTagALaw, 1, 8000, 30},
                          {kTagImaAdpcm, 1, 22050, 20}, {kTagImaAdpcm, 2, 44100, 20},
                          {kTagAdpcm, 1, 11025, 20},    {kTagAdpcm, 2, 44100, 20},
                          {kTagGsm610, 1, 8000, 8}};
    for (const Case& c : cases) {
        const CodecFormat coded = Coded(c.tag, c.channels, c.rate);
        const CodecFormat pcm = Pcm(c.channels, c.rate);
        ASSERT_GT(coded.BlockAlign, 0) << c.tag;
        const size_t frames = 5000; // not a whole number of blocks
        const auto input = Sine(c.channels, c.rate, frames);
        // At most 20000 bytes go in, less than the chunk, so the encode is a single call that ends
        // the stream.
        const auto encoded = ConvertAll(pcm, coded, input, 65536);
        ASSERT_FALSE(encoded.empty()) << c.tag;
        // Even the part block at the end comes out at full block size.
        EXPECT_EQ(encoded.size() % coded.BlockAlign, 0u) << c.tag;
        // A chunk of three whole blocks keeps a decode call from being left with less than a block
        // before the end.
        const auto decoded = ConvertAll(coded, pcm, encoded, coded.BlockAlign * 3);
        // The last block is padded: the decode holds every frame and at most one block more.
        EXPECT_GE(decoded.size(), input.size()) << c.tag;
        EXPECT_GT(Snr(input, decoded), c.minSnr) << c.tag;
    }
}

// A damaged MS-ADPCM block that swings from rail to rail with the largest step: every nibble
// grows the step, which must not wrap (a wrapped step turns small and the swing stops short).
TEST(AudioCodec, AnAdpcmStepThatKeepsGrowingStaysInRange) {
    const CodecFormat coded = Coded(kTagAdpcm, 1, 8000);
    // The 7 header bytes are copied over the start of the block, and nibbles must remain after
    // them.
    ASSERT_GT(coded.BlockAlign, 7);
    std::vector<uint8_t> block(coded.BlockAlign, 0x87);          // nibbles -8, +7, -8, +7, ...
    // After the coefficient index come the step, the newer sample 32767 and the older sample 0,
    // each low byte first.
    const uint8_t header[7] = {0, 0xFF, 0x7F, 0xFF, 0x7F, 0, 0}; // coefficients 256/0, step 32767
    std::memcpy(block.data(), header, sizeof header);
    const auto decoded = ConvertAll(coded, Pcm(1, 8000), block, coded.BlockAlign);
    ASSERT_GE(decoded.size(), 20u);
    // Frames 0 and 1 are the two header samples. Frame 2 is 32767 - 8 * 32767 = -229369, held at
    // -32768; frame 3 adds 7 times an even larger step and is held at 32767.
    for (size_t i = 2; i < decoded.size() / 2; ++i) {
        const int sample = int16_t(decoded[2 * i] | decoded[2 * i + 1] << 8);
        ASSERT_EQ(sample, i % 2 == 0 ? -32768 : 32767) << "frame " << i;
    }
}

TEST(AudioCodec, BlockAlignedConvertsTakeWholeBlocksAndTellWhatTheyUsed) {
    const CodecFormat coded = Coded(kTagImaAdpcm, 1, 8000);
    ASSERT_EQ(coded.BlockAlign, 256);
    const auto s = Block(coded), d = Block(Pcm(1, 8000));
    CodecStream stream = nullptr;
    ASSERT_EQ(CodecStreamOpen(stream, s.data(), s.size(), d.data(), d.size(), 0), kCodecOk);
    uint32_t size = 0;
    EXPECT_EQ(CodecStreamSize(stream, 600, size, kSizeSource), kCodecOk);
    // Source bytes round up: 600 bytes touch 3 blocks of 256. A block holds 505 frames, one in its
    // 4-byte header and two in each of the other 252 bytes.
    EXPECT_EQ(size, 3u * 505 * 2);
    EXPECT_EQ(CodecStreamSize(stream, 2000, size, kSizeDestination), kCodecOk);
    // Destination bytes round down: a decoded block takes 1010 bytes, so 2000 have room for one
    // whole block.
    EXPECT_EQ(size, 256u);
    std::vector<uint8_t> in(600, 0x11), out(size_t(3 * 505 * 2));
    CodecStreamHeader header;
    header.Source = in.data();
    header.SourceLength = 600;
    header.Dest = out.data();
    header.DestLength = uint32_t(out.size());
    // The header has its buffers but has not been prepared, and the call must say so.
    EXPECT_EQ(CodecStreamConvert(stream, header, kConvertBlockAlign), kCodecUnprepared);
    ASSERT_EQ(CodecStreamPrepareHeader(stream, header), kCodecOk);
    ASSERT_EQ(CodecStreamConvert(stream, header, kConvertBlockAlign), kCodecOk);
    // Two blocks of 256 are used; the other 88 bytes stay with the caller.
    EXPECT_EQ(header.SourceUsed, 512u);
    EXPECT_EQ(header.DestUsed, 2u * 505 * 2);
    // The last part block goes with its real length: 88 bytes hold 1 + 84 / 4 * 8 frames.
    ASSERT_EQ(CodecStreamConvert(stream, header, kConvertEnd), kCodecOk);
    EXPECT_EQ(header.SourceUsed, 600u);
    // The header still points to the start, so this call converts all 600 bytes again: 1010 + 169
    // = 1179 frames, or 2358 bytes.
    EXPECT_EQ(header.DestUsed, (2u * 505 + 1 + 21 * 8) * 2);
    EXPECT_EQ(CodecStreamReset(stream), kCodecOk);
    EXPECT_EQ(CodecStreamClose(stream), kCodecOk);
    EXPECT_EQ(CodecStreamClose(nullptr), kCodecInvalidHandle);
}

TEST(AudioCodec, SuggestOpenAndDetailsKnowWhatTheLayerCanDo) {
    const auto pcm = Block(Pcm(2, 44100)), pcm8 = Block(Pcm(2, 44100, 8));
    CodecStream stream = nullptr;
    EXPECT_EQ(CodecStreamOpen(stream, pcm.data(), pcm.size(), pcm8.data(), pcm8.size(), kOpenQuery),
              kCodecOk);
    // A query only answers whether the conversion is possible and hands out no stream.
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(CodecStreamOpen(stream, pcm.data(), pcm.size(), pcm8.data(), pcm8.size(), 0x800),
              kCodecInvalidFlag);

    // GSM is mono only; a coded format with block size 0 is no format at all.
    CodecFormat gsm;
    gsm.Tag = kTagGsm610;
    auto dest = Block(gsm);
    EXPECT_EQ(CodecFormatSuggest(pcm.data(), pcm.size(), dest.data(), dest.size(), kSuggestTag),
              kCodecNotPossible);
    CodecFormat broken = Coded(kTagImaAdpcm, 1, 8000);
    // The rest of the format stays valid, so the refusals below come from the block size alone.
    broken.BlockAlign = 0;
    const auto brokenBlock = Block(broken), mono = Block(Pcm(1, 8000));
    EXPECT_EQ(CodecStreamOpen(stream, brokenBlock.data(), brokenBlock.size(), mono.data(), mono.size(), 0),
              kCodecNotPossible);
    dest = Block(Pcm(1, 8000, 4));
    EXPECT_EQ(
        CodecFormatSuggest(brokenBlock.data(), brokenBlock.size(), dest.data(), dest.size(), kSuggestTag),
        kCodecNotPossible);

    // A coded source asked for its own 4 bits of PCM gets 16.
    const auto ima = Block(Coded(kTagImaAdpcm, 2, 22050));
    dest = Block(Pcm(2, 22050, 4));
    ASSERT_EQ(CodecFormatSuggest(ima.data(), ima.size(), dest.data(), dest.size(), kSuggestTag), kCodecOk);
    CodecFormat suggested;
    CodecFormat::Parse(dest.data(), dest.size(), suggested);
    EXPECT_EQ(suggested.Tag, kTagPcm);
    EXPECT_EQ(suggested.Bits, 16);
    EXPECT_EQ(suggested.Channels, 2);
    EXPECT_EQ(suggested.Rate, 22050u);
    // The call before wrote 16 bits into this same block, so holding the layer to the bits now
    // succeeds; the 8 bits asked for next are refused.
    EXPECT_EQ(
        CodecFormatSuggest(ima.data(), ima.size(), dest.data(), dest.size(), kSuggestTag | kSuggestBits),
        kCodecOk);
    dest = Block(Pcm(2, 22050, 8));
    EXPECT_EQ(
        CodecFormatSuggest(ima.data(), ima.size(), dest.data(), dest.size(), kSuggestTag | kSuggestBits),
        kCodecNotPossible);

    EXPECT_EQ(CodecFormatTags(),
              (std::vector<uint16_t>{kTagPcm, kTagAdpcm, kTagALaw, kTagMuLaw, kTagImaAdpcm, kTagGsm610}));
    EXPECT_EQ(CodecCount(), 6);
    std::string text;
    EXPECT_EQ(CodecFormatTagDetails(kTagGsm610, text), kCodecOk);
    EXPECT_EQ(text, "GSM 6.10");
    EXPECT_EQ(CodecFormatTagDetails(0x55, text), kCodecNotPossible);
    EXPECT_EQ(CodecFormatDetails(ima.data(), ima.size(), text), kCodecOk);
    EXPECT_EQ(text, "22050 Hz, 4 Bit, Stereo");
}

} // namespace
