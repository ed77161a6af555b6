/*
 * Reads and writes Ogg Vorbis through libraries loaded at run time. LoadVorbisDll fills the
 * function table gVorbis, and the open functions fail until all four libraries are in. Decoding
 * runs vbDecOpen, then vbDecRead until kVorbisEndOfStream, then vbDecClose, with Position kept in
 * milliseconds. Encoding turns 16-bit samples into Vorbis packets and Ogg pages that gather in
 * Pending; vbEncWrite and vbEncClose hand them out in pieces, and vbEncClose is called again for
 * as long as it answers 1. The last part builds a version text from the library's own strings.
 */
#include "audiofile/vorbis_lib.h"

// The decoder is opened by file name; the header's stdio callback tables are not needed.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "audiofile/codec_call.h"
#include "platform/loaded_library.h"

// Kept on the heap at a fixed address, because an opened OggVorbis_File holds pointers into
// itself.
struct TVorbisDecoderState {
    OggVorbis_File File{};
    int Section = 0;
};

// The libvorbis structures point at each other, Dsp at Info and Block at Dsp, so the state must
// not be copied or moved once vbEncOpen has set it up.
struct TVorbisEncoderState {
    vorbis_info Info{};
    vorbis_comment Comment{};
    vorbis_dsp_state Dsp{};
    vorbis_block Block{};
    ogg_stream_state Stream{};
    int Channels = 2;
    uint32_t OutBufferSize = 0;
    bool Finished = false;
    // Pages made but not yet handed out, with how much of them was given.
    std::vector<uint8_t> Pending;
    size_t Given = 0;
};

namespace {

// decltype takes the signatures from the library headers without needing the functions at link
// time. The pointers are set only after all four libraries have loaded, so Loaded() has to hold
// before one is used.
struct VorbisLibraries {
    LoadedLibrary file, enc, codec, ogg;
    decltype(&ov_fopen) ovOpen = nullptr;
    decltype(&ov_read) ovRead = nullptr;
    decltype(&ov_time_total) ovTimeTotal = nullptr;
    decltype(&ov_time_tell) ovTimeTell = nullptr;
    decltype(&ov_time_seek) ovTimeSeek = nullptr;
    decltype(&ov_info) ovInfo = nullptr;
    decltype(&ov_comment) ovComment = nullptr;
    decltype(&ov_bitrate) ovBitrate = nullptr;
    decltype(&ov_clear) ovClear = nullptr;
    decltype(&vorbis_encode_init_vbr) encodeInitVbr = nullptr;
    decltype(&vorbis_info_init) infoInit = nullptr;
    decltype(&vorbis_info_clear) infoClear = nullptr;
    decltype(&vorbis_comment_init) commentInit = nullptr;
    decltype(&vorbis_comment_add_tag) commentAddTag = nullptr;
    decltype(&vorbis_comment_query) commentQuery = nullptr;
    decltype(&vorbis_comment_clear) commentClear = nullptr;
    decltype(&vorbis_analysis_init) analysisInit = nullptr;
    decltype(&vorbis_block_init) blockInit = nullptr;
    decltype(&vorbis_analysis_headerout) headerOut = nullptr;
    decltype(&vorbis_analysis_buffer) analysisBuffer = nullptr;
    decltype(&vorbis_analysis_wrote) analysisWrote = nullptr;
    decltype(&vorbis_analysis_blockout) blockOut = nullptr;
    decltype(&vorbis_analysis) analysis = nullptr;
    decltype(&vorbis_bitrate_addblock) bitrateAddBlock = nullptr;
    decltype(&vorbis_bitrate_flushpacket) bitrateFlushPacket = nullptr;
    decltype(&vorbis_block_clear) blockClear = nullptr;
    decltype(&vorbis_dsp_clear) dspClear = nullptr;
    decltype(&vorbis_version_string) versionString = nullptr;
    decltype(&vorbis_commentheader_out) commentHeaderOut = nullptr;
    decltype(&ogg_stream_init) streamInit = nullptr;
    decltype(&ogg_stream_packetin) packetIn = nullptr;
    decltype(&ogg_stream_pageout) pageOut = nullptr;
    decltype(&ogg_stream_flush) flush = nullptr;
    decltype(&ogg_stream_clear) streamClear = nullptr;
    decltype(&ogg_packet_clear) packetClear = nullptr;

    bool Loaded() const { return file.Loaded() && enc.Loaded() && codec.Loaded() && ogg.Loaded(); }

    bool Load() {
        if (Loaded())
            return true;
        // Each is tried, so that every missing file can be named.
        bool ok =
            ogg.Load(kVorbisLibraries[3], {"ogg_stream_init", "ogg_stream_packetin", "ogg_stream_pageout",
                                           "ogg_stream_flush", "ogg_stream_clear", "ogg_packet_clear"});
        // The order follows the dependencies: codec builds on ogg, and enc and file build on
        // codec.
        ok &= codec.Load(kVorbisLibraries[2],
                         {"vorbis_info_init", "vorbis_info_clear", "vorbis_comment_init",
                          "vorbis_comment_add_tag", "vorbis_comment_query", "vorbis_comment_clear",
                          "vorbis_analysis_init", "vorbis_block_init", "vorbis_analysis_headerout",
                          "vorbis_analysis_buffer", "vorbis_analysis_wrote", "vorbis_analysis_blockout",
                          "vorbis_analysis", "vorbis_bitrate_addblock", "vorbis_bitrate_flushpacket",
                          "vorbis_block_clear", "vorbis_dsp_clear", "vorbis_version_string",
                          "vorbis_commentheader_out"});
        ok &= enc.Load(kVorbisLibraries[1], {"vorbis_encode_init_vbr"});
        ok &= file.Load(kVorbisLibraries[0],
                        {"ov_fopen", "ov_read", "ov_time_total", "ov_time_tell", "ov_time_seek", "ov_info",
                         "ov_comment", "ov_bitrate", "ov_clear"});
        if (!ok)
            return false;
        const EntryBinder f{file}, e{enc}, c{codec}, o{ogg};
        f(ovOpen, "ov_fopen");
        f(ovRead, "ov_read");
        f(ovTimeTotal, "ov_time_total");
        f(ovTimeTell, "ov_time_tell");
        f(ovTimeSeek, "ov_time_seek");
        f(ovInfo, "ov_info");
        f(ovComment, "ov_comment");
        f(ovBitrate, "ov_bitrate");
        f(ovClear, "ov_clear");
        e(encodeInitVbr, "vorbis_encode_init_vbr");
        c(infoInit, "vorbis_info_init");
        c(infoClear, "vorbis_info_clear");
        c(commentInit, "vorbis_comment_init");
        c(commentAddTag, "vorbis_comment_add_tag");
        c(commentQuery, "vorbis_comment_query");
        c(commentClear, "vorbis_comment_clear");
        c(analysisInit, "vorbis_analysis_init");
        c(blockInit, "vorbis_block_init");
        c(headerOut, "vorbis_analysis_headerout");
        c(analysisBuffer, "vorbis_analysis_buffer");
        c(analysisWrote, "vorbis_analysis_wrote");
        c(blockOut, "vorbis_analysis_blockout");
        c(analysis, "vorbis_analysis");
        c(bitrateAddBlock, "vorbis_bitrate_addblock");
        c(bitrateFlushPacket, "vorbis_bitrate_flushpacket");
        c(blockClear, "vorbis_block_clear");
        c(dspClear, "vorbis_dsp_clear");
        c(versionString, "vorbis_version_string");
        c(commentHeaderOut, "vorbis_commentheader_out");
        o(streamInit, "ogg_stream_init");
        o(packetIn, "ogg_stream_packetin");
        o(pageOut, "ogg_stream_pageout");
        o(flush, "ogg_stream_flush");
        o(streamClear, "ogg_stream_clear");
        o(packetClear, "ogg_packet_clear");
        return true;
    }
};

VorbisLibraries gVorbis;

constexpr uint32_t kEncoderChunkFrames = 1024;

// Index 0 asks for the first value when a tag occurs more than once. The text belongs to comment,
// so it is copied into the result; an absent tag gives an empty string.
std::string CommentText(vorbis_comment* comment, const char* tag) {
    const char* text = CodecCall(gVorbis.commentQuery, comment, tag, 0);
    return text ? text : "";
}

// Zero, negative and NaN input gives 0, which also covers the negative error codes of
// ov_time_total and ov_time_tell. 2.5 seconds give 2500, and 3000000 seconds stop at 2147483647,
// since a larger value would not fit the cast.
int32_t Milliseconds(double seconds) {
    return seconds > 0 ? int32_t(std::min(seconds * 1000.0, 2147483647.0)) : 0;
}

void UpdatePosition(TVorbisDecoder& Decoder) {
    Decoder.Position = Milliseconds(CodecCall(gVorbis.ovTimeTell, &Decoder.State->File));
}

// The page points into stream memory that later libogg calls reuse, so its bytes are copied at
// once, header before body as they stand in the file.
void AddPage(TVorbisEncoderState& s, const ogg_page& page) {
    s.Pending.insert(s.Pending.end(), page.header, page.header + page.header_len);
    s.Pending.insert(s.Pending.end(), page.body, page.body + page.body_len);
}

// Runs the analysis on what was written and collects the finished pages.
void DrainEncoder(TVorbisEncoderState& s) {
    auto& v = gVorbis;
    while (CodecCall(v.blockOut, &s.Dsp, &s.Block) == 1) {
        // The null packet leaves the output to the bitrate manager, which gives the finished
        // packets through vorbis_bitrate_flushpacket.
        CodecCall(v.analysis, &s.Block, nullptr);
        CodecCall(v.bitrateAddBlock, &s.Block);
        ogg_packet packet;
        while (CodecCall(v.bitrateFlushPacket, &s.Dsp, &packet) == 1) {
            CodecCall(v.packetIn, &s.Stream, &packet);
            ogg_page page;
            // ogg_stream_pageout gives a page only once enough data has gathered. The rest waits
            // in the stream until more packets come or vbEncClose flushes it.
            while (CodecCall(v.pageOut, &s.Stream, &page) != 0)
                AddPage(s, page);
        }
    }
}

// Hands out as much pending output as fits; answers whether some is still waiting.
bool GiveOutput(TVorbisEncoderState& s, uint8_t* Output, uint32_t& OutBytes) {
    // With 300000 bytes pending and a buffer of 262144, the first call gives 262144 and answers
    // true; the second gives 37856, empties Pending and answers false. With nothing pending,
    // OutBytes is 0 and the answer is false.
    const size_t n = std::min<size_t>(s.Pending.size() - s.Given, s.OutBufferSize);
    if (n)
        std::memcpy(Output, s.Pending.data() + s.Given, n);
    s.Given += n;
    OutBytes = uint32_t(n);
    if (s.Given == s.Pending.size()) {
        s.Pending.clear();
        s.Given = 0;
        return false;
    }
    return true;
}

// Clears in the reverse order of the setup in vbEncOpen, as Block refers to Dsp and Dsp to Info.
// The libraries must be loaded and all five structures initialised.
void FreeEncoder(TVorbisEncoderState* s) {
    auto& v = gVorbis;
    CodecCall(v.streamClear, &s->Stream);
    CodecCall(v.blockClear, &s->Block);
    CodecCall(v.dspClear, &s->Dsp);
    CodecCall(v.commentClear, &s->Comment);
    CodecCall(v.infoClear, &s->Info);
    delete s;
}

} // namespace

bool LoadVorbisDll() {
    return gVorbis.Load();
}

bool VorbisLoaded() {
    return gVorbis.Loaded();
}

// Streams should be closed first: with the libraries gone, vbDecClose and vbEncClose can only
// delete the state, without the library's own clean-up.
void FreeVorbisDll() {
    for (LoadedLibrary* library : {&gVorbis.file, &gVorbis.enc, &gVorbis.codec, &gVorbis.ogg})
        library->Unload();
}

std::string MissingVorbisFiles() {
    std::string names;
    const LoadedLibrary* libraries[] = {&gVorbis.file, &gVorbis.enc, &gVorbis.codec, &gVorbis.ogg};
    for (size_t i = 0; i < std::size(libraries); ++i)
        if (!libraries[i]->Loaded() && !libraries[i]->MissingName().empty())
            names += (names.empty() ? "" : ", ") + std::string(kVorbisLibraries[i]);
    // Before any attempt to load them, the decoder is the file that is looked for.
    return names.empty() && !VorbisLoaded() ? kVorbisLibraries[0] : names;
}

int vbDecOpen(TVorbisDecoder& Decoder, TVorbisComment& Comment, const std::string& FileName) {
    Comment = {};
    // A decoder that is already open is refused, so its state is not overwritten and lost.
    if (!VorbisLoaded() || Decoder.State)
        return kVorbisFailed;
    auto state = std::make_unique<TVorbisDecoderState>();
    // A failed ov_fopen leaves nothing to clear. After a successful one, a failing way out has to
    // call ov_clear, which also closes the file.
    if (CodecCall(gVorbis.ovOpen, FileName.c_str(), &state->File) != 0)
        return kVorbisFailed;
    // The link -1 means the current logical stream here, but the whole file for the total time and
    // the bitrate below.
    const vorbis_info* info = CodecCall(gVorbis.ovInfo, &state->File, -1);
    if (!info || info->channels < 1) {
        CodecCall(gVorbis.ovClear, &state->File);
        return kVorbisFailed;
    }
    Decoder.Channels = int16_t(std::min(info->channels, 255));
    Decoder.SampleRate = int32_t(info->rate);
    const double total = CodecCall(gVorbis.ovTimeTotal, &state->File, -1);
    Decoder.Duration = Milliseconds(total);
    Decoder.BitRate = int32_t(std::max<long>(0, CodecCall(gVorbis.ovBitrate, &state->File, -1)));
    Decoder.BufferSize = 4096;
    Decoder.Position = 0;
    if (vorbis_comment* comment = CodecCall(gVorbis.ovComment, &state->File, -1)) {
        Comment.Artist = CommentText(comment, "ARTIST");
        Comment.Album = CommentText(comment, "ALBUM");
        Comment.Title = CommentText(comment, "TITLE");
    }
    // Only from here on does the decoder count as open; before this the unique_ptr frees the state
    // on failure.
    Decoder.State = state.release();
    return 0;
}

int vbDecRead(TVorbisDecoder& Decoder, uint8_t* Buffer, int Capacity, int& Bytes) {
    Bytes = 0;
    if (!VorbisLoaded() || !Decoder.State)
        return kVorbisFailed;
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. A call may give fewer
    // bytes than Capacity, so a short read does not mean the end.
    const long n = CodecCall(gVorbis.ovRead, &Decoder.State->File, reinterpret_cast<char*>(Buffer), Capacity,
                             0, 2, 1, &Decoder.State->Section);
    UpdatePosition(Decoder);
    if (n == 0)
        return kVorbisEndOfStream;
    // A library error such as OV_HOLE goes to the caller unchanged, with Bytes left at 0.
    if (n < 0)
        return int(n);
    Bytes = int(n);
    return 0;
}

void vbDecSeek(TVorbisDecoder& Decoder, int32_t Milliseconds) {
    if (!VorbisLoaded() || !Decoder.State)
        return;
    // The library counts in seconds, so 1500 becomes 1.5. The position is then read back from the
    // decoder instead of being taken from the request, so it shows where the decoder really
    // stands.
    CodecCall(gVorbis.ovTimeSeek, &Decoder.State->File, double(Milliseconds) / 1000.0);
    UpdatePosition(Decoder);
}

void vbDecClose(TVorbisDecoder& Decoder) {
    if (!Decoder.State)
        return;
    if (VorbisLoaded())
        CodecCall(gVorbis.ovClear, &Decoder.State->File);
    delete Decoder.State;
    Decoder.State = nullptr;
}

int vbEncOpen(const TVorbisConfig& Config, const TVorbisComment& Comment, uint32_t& SamplesPerChunk,
              uint32_t& OutBufferSize, TVorbisEncoder& Encoder) {
    Encoder = nullptr;
    // The finite check matters because std::clamp below would let a NaN through.
    if (!VorbisLoaded() || Config.Channels < 1 || Config.Channels > 2 || Config.SampleRate < 1 ||
        !std::isfinite(Config.Quality))
        return kVorbisFailed;
    auto& v = gVorbis;
    auto* s = new TVorbisEncoderState;
    s->Channels = int(Config.Channels);
    CodecCall(v.infoInit, &s->Info);
    CodecCall(v.commentInit, &s->Comment);
    // vorbis_encode_init_vbr takes qualities from -0.1 to 1.0, so 1.5 becomes 1.0.
    const float quality = std::clamp(Config.Quality, -0.1f, 1.0f);
    if (CodecCall(v.encodeInitVbr, &s->Info, long(Config.Channels), long(Config.SampleRate), quality) != 0) {
        // FreeEncoder does not fit here, as Dsp, Block and Stream are not set up yet.
        CodecCall(v.commentClear, &s->Comment);
        CodecCall(v.infoClear, &s->Info);
        delete s;
        return kVorbisFailed;
    }
    const std::pair<const char*, const std::string*> tags[] = {
        {"TITLE", &Comment.Title},        {"ARTIST", &Comment.Artist}, {"ALBUM", &Comment.Album},
        {"COMMENT", &Comment.Comment},    {"GENRE", &Comment.Genre},   {"DATE", &Comment.Date},
        {"ENCODEDBY", &Comment.EncodedBy}};
    for (const auto& [tag, text] : tags)
        if (!text->empty())
            CodecCall(v.commentAddTag, &s->Comment, tag, text->c_str());
    CodecCall(v.analysisInit, &s->Dsp, &s->Info);
    CodecCall(v.blockInit, &s->Dsp, &s->Block);
    CodecCall(v.streamInit, &s->Stream, 0x536f6e77);
    ogg_packet header, comments, codebooks;
    CodecCall(v.headerOut, &s->Dsp, &s->Comment, &header, &comments, &codebooks);
    // The three header packets must lead the stream in this order. The flush below ends their last
    // page, so that audio starts on a fresh one as Ogg Vorbis requires. These pages wait in
    // Pending for the first vbEncWrite.
    for (ogg_packet* packet : {&header, &comments, &codebooks})
        CodecCall(v.packetIn, &s->Stream, packet);
    ogg_page page;
    while (CodecCall(v.flush, &s->Stream, &page) != 0)
        AddPage(*s, page);
    // Counts the samples of all channels together: 1024 for mono, 2048 for stereo.
    SamplesPerChunk = kEncoderChunkFrames * uint32_t(s->Channels);
    OutBufferSize = s->OutBufferSize = 256 * 1024;
    Encoder = s;
    return 0;
}

int vbEncWrite(TVorbisEncoder Encoder, uint32_t Samples, const int16_t* Input, uint8_t* Output,
               uint32_t& OutBytes) {
    OutBytes = 0;
    if (!VorbisLoaded() || !Encoder || Encoder->Finished)
        return kVorbisFailed;
    auto& s = *Encoder;
    // Samples also counts all channels, so 2048 stereo samples are 1024 frames.
    const int frames = int(Samples / uint32_t(s.Channels));
    // Zero frames must not reach vorbis_analysis_wrote, which takes 0 as the end of the stream.
    // Such a call still hands out pending output.
    if (frames > 0) {
        float** buffer = CodecCall(gVorbis.analysisBuffer, &s.Dsp, frames);
        // Splits the interleaved input into one float array per channel: -32768 becomes -1.0 and
        // 16384 becomes 0.5.
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < s.Channels; ++c)
                buffer[c][i] = float(Input[i * s.Channels + c]) / 32768.0f;
        CodecCall(gVorbis.analysisWrote, &s.Dsp, frames);
        DrainEncoder(s);
    }
    // What does not fit waits for the next call. OutBytes can be 0 after a good write, as data is
    // held back until a page is complete.
    GiveOutput(s, Output, OutBytes);
    return 0;
}

// Answers 1 while output remains: the caller takes OutBytes bytes and calls again with the same
// handle. On 0 the last bytes are in Output and the handle has been freed, so it must not be used
// again.
int vbEncClose(TVorbisEncoder Encoder, uint8_t* Output, uint32_t& OutBytes) {
    OutBytes = 0;
    if (!Encoder)
        return kVorbisFailed;
    if (!VorbisLoaded()) {
        delete Encoder;
        return kVorbisFailed;
    }
    auto& s = *Encoder;
    // Only the first call may mark the end and flush; later ones just hand out the remainder.
    if (!s.Finished) {
        s.Finished = true;
        CodecCall(gVorbis.analysisWrote, &s.Dsp, 0);
        DrainEncoder(s);
        ogg_page page;
        while (CodecCall(gVorbis.flush, &s.Stream, &page) != 0)
            AddPage(s, page);
    }
    if (GiveOutput(s, Output, OutBytes))
        return 1;
    FreeEncoder(Encoder);
    return 0;
}

namespace {

// The vendor text the encoder writes into every file's comment header, as the library makes it.
std::string EncoderVendor() {
    vorbis_comment comment{};
    CodecCall(gVorbis.commentInit, &comment);
    ogg_packet packet{};
    std::string vendor;
    // The packet: type 3, "vorbis", the vendor's length (32 bits, little-endian) and the vendor.
    if (CodecCall(gVorbis.commentHeaderOut, &comment, &packet) == 0 && packet.packet && packet.bytes >= 11) {
        // One byte of type and six of "vorbis" put the length at offset 7 and the text at offset
        // 11, hence the minimum of 11 bytes. A length that runs past the packet leaves the vendor
        // empty.
        const uint8_t* p = packet.packet;
        const uint32_t length =
            uint32_t(p[7]) | uint32_t(p[8]) << 8 | uint32_t(p[9]) << 16 | uint32_t(p[10]) << 24;
        if (length <= uint64_t(packet.bytes) - 11)
            vendor.assign(reinterpret_cast<const char*>(p + 11), length);
        // vorbis_commentheader_out allocates the packet's data for the caller, so it is freed
        // here, after the copy.
        CodecCall(gVorbis.packetClear, &packet);
    }
    CodecCall(gVorbis.commentClear, &comment);
    return vendor;
}

// The value of a Roman numeral of I, V and X; 0 for anything else.
int RomanValue(const std::string& text) {
    int value = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int digit = text[i] == 'I' ? 1 : text[i] == 'V' ? 5 : text[i] == 'X' ? 10 : 0;
        if (digit == 0)
            return 0;
        const int next = i + 1 < text.size() ? (text[i + 1] == 'V' ? 5 : text[i + 1] == 'X' ? 10 : 0) : 0;
        value += next > digit ? -digit : digit;
    }
    return value;
}

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

std::string VorbisVersionTextOf(const std::string& version, const std::string& vendor) {
    int major = 0, minor = 0;
    // Skips to the first digit, so "abc 4.5.6" gives 4 and 5, shown as "4.05". Without a match
    // both stay 0.
    std::sscanf(version.c_str(), "%*[^0-9]%d.%d", &major, &minor);
    // The vendor names the engine ("Vorbis I") and the library's date after the library's name.
    int engine = 0, year = 0, month = 0, day = 0;
    const size_t name = vendor.find("libVorbis ");
    if (name != std::string::npos) {
        char numeral[16] = {};
        unsigned date = 0;
        // The offset 10 is the length of "libVorbis ". The lower bound ensures eight digits for
        // the split below, where 12345678 would give 1234, 56 and 78. If the check fails, engine
        // and date stay 0.
        if (std::sscanf(vendor.c_str() + name + 10, "%15s %8u", numeral, &date) == 2 && date >= 10000101) {
            engine = RomanValue(numeral);
            year = int(date / 10000);
            month = int(date / 100 % 100);
            day = int(date % 100);
        }
    }
    return "Ver " + std::to_string(major) + "." + TwoDigits(minor) +
           " (Engine Ver : " + std::to_string(engine) + "." + TwoDigits(0) +
           ", Date : " + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + ")";
}

std::string VorbisVersionText() {
    // Both strings come from the libraries, so the text is empty until they are loaded.
    if (!VorbisLoaded())
        return {};
    const char* version = CodecCall(gVorbis.versionString);
    return VorbisVersionTextOf(version ? version : "", EncoderVendor());
}
