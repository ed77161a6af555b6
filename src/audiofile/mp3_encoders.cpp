/*
 * Encodes 16-bit samples to MP3 through functions looked up in a LAME library loaded at run time.
 * Two public sets of calls, be... and Blade..., are thin wrappers that pass their own LameLibrary
 * object and their own "missing" code to the same internal functions. A stream runs through init,
 * any number of chunks, the flush, the information frame and the close, and carries its encoder
 * handle and buffer size in a TBeStreamState. The library has to be loaded before the init and has
 * to stay loaded until the close.
 */
#include "audiofile/mp3_encoders.h"

#include <lame/lame.h>

#include <memory>
#include <vector>

#include "audiofile/codec_call.h"
#include "platform/loaded_library.h"

// One open encoder. InitStream allocates it and hands it out as a raw pointer, and CloseStream
// deletes it. OutBufferSize is kept because each encode and flush tells LAME how much room the
// caller's buffer has.
struct TBeStreamState {
    lame_global_flags* Flags = nullptr;
    int Channels = 2;
    uint32_t OutBufferSize = 0;
};

namespace {

// Samples per channel in one MPEG-1 Layer III frame. At the lower MPEG-2 rates a frame has 576, so
// a chunk then covers two frames.
constexpr uint32_t kFrameSamples = 1152;

// The library handle with one typed pointer for each function used; decltype takes the signatures
// from lame.h, so a call with wrong arguments fails to compile. Unloading does not reset the
// pointers, so library.Loaded() is the test for whether they may be called, not a null check.
struct LameLibrary {
    LoadedLibrary library;
    decltype(&lame_init) init = nullptr;
    decltype(&lame_set_in_samplerate) inRate = nullptr;
    decltype(&lame_set_out_samplerate) outRate = nullptr;
    decltype(&lame_set_num_channels) channels = nullptr;
    decltype(&lame_set_mode) mode = nullptr;
    decltype(&lame_set_brate) bitRate = nullptr;
    decltype(&lame_set_quality) quality = nullptr;
    decltype(&lame_set_VBR) vbr = nullptr;
    decltype(&lame_set_VBR_q) vbrQuality = nullptr;
    decltype(&lame_set_VBR_max_bitrate_kbps) vbrMax = nullptr;
    decltype(&lame_set_VBR_mean_bitrate_kbps) abr = nullptr;
    decltype(&lame_set_bWriteVbrTag) vbrTag = nullptr;
    decltype(&lame_set_error_protection) crc = nullptr;
    decltype(&lame_set_copyright) copyright = nullptr;
    decltype(&lame_set_original) original = nullptr;
    decltype(&lame_set_extension) extension = nullptr;
    decltype(&lame_init_params) initParams = nullptr;
    decltype(&lame_encode_buffer) encode = nullptr;
    decltype(&lame_encode_buffer_interleaved) encodeInterleaved = nullptr;
    decltype(&lame_encode_flush) flush = nullptr;
    decltype(&lame_get_lametag_frame) tagFrame = nullptr;
    decltype(&lame_close) close = nullptr;

    // Does nothing when already loaded. A further LAME function needs three things kept in step: a
    // field above, its name in this list and a bind below.
    bool Load() {
        if (library.Loaded())
            return true;
        if (!library.Load(kLameLibrary, {"lame_init",
                                         "lame_set_in_samplerate",
                                         "lame_set_out_samplerate",
                                         "lame_set_num_channels",
                                         "lame_set_mode",
                                         "lame_set_brate",
                                         "lame_set_quality",
                                         "lame_set_VBR",
                                         "lame_set_VBR_q",
                                         "lame_set_VBR_max_bitrate_kbps",
                                         "lame_set_VBR_mean_bitrate_kbps",
                                         "lame_set_bWriteVbrTag",
                                         "lame_set_error_protection",
                                         "lame_set_copyright",
                                         "lame_set_original",
                                         "lame_set_extension",
                                         "lame_init_params",
                                         "lame_encode_buffer",
                                         "lame_encode_buffer_interleaved",
                                         "lame_encode_flush",
                                         "lame_get_lametag_frame",
                                         "lame_close"}))
            return false;
        const EntryBinder bind{library};
        bind(init, "lame_init");
        bind(inRate, "lame_set_in_samplerate");
        bind(outRate, "lame_set_out_samplerate");
        bind(channels, "lame_set_num_channels");
        bind(mode, "lame_set_mode");
        bind(bitRate, "lame_set_brate");
        bind(quality, "lame_set_quality");
        bind(vbr, "lame_set_VBR");
        bind(vbrQuality, "lame_set_VBR_q");
        bind(vbrMax, "lame_set_VBR_max_bitrate_kbps");
        bind(abr, "lame_set_VBR_mean_bitrate_kbps");
        bind(vbrTag, "lame_set_bWriteVbrTag");
        bind(crc, "lame_set_error_protection");
        bind(copyright, "lame_set_copyright");
        bind(original, "lame_set_original");
        bind(extension, "lame_set_extension");
        bind(initParams, "lame_init_params");
        bind(encode, "lame_encode_buffer");
        bind(encodeInterleaved, "lame_encode_buffer_interleaved");
        bind(flush, "lame_encode_flush");
        bind(tagFrame, "lame_get_lametag_frame");
        bind(close, "lame_close");
        return true;
    }
};

// Two objects over the same library file, so that each style can be loaded, tested for and
// reported missing independently of the other.
LameLibrary gLame;
LameLibrary gBlade;

// The settings both styles share, taken from either record.
struct EncoderSettings {
    // These defaults matter for the Blade style, which sets only some of the fields: no
    // resampling, no variable bit rate and the encoder's own quality. beInitStream fills the
    // struct by position, so the order of the fields must match its list.
    uint32_t SampleRate = 44100, ResampleRate = 0, Mode = 0, BitRate = 128;
    uint32_t MaxBitRate = 0, EnableVBR = 0, VBRQuality = 2, ABRBitRate = 0, WriteVBRHeader = 0;
    uint32_t CRC = 0, Rights = 0, Original = 0, Private = 0;
    // The encoder's algorithm quality (0 best and slowest, 9 fastest); -1 keeps its own choice.
    int Quality = -1;
};

// The quality presets of the LAME record as the LAME encoder library takes them: normal (0),
// low (1) and high (2) set the algorithm quality; any other value leaves the encoder's own.
int PresetQuality(uint32_t preset) {
    switch (preset) {
    case 0:
        return 5;
    case 1:
        return 9;
    case 2:
        return 2;
    default:
        return -1;
    }
}

// Creates and configures an encoder. Stream stays null on every failure, and the two sizes are
// written only on success. All settings have to be made before lame_init_params, which checks them
// and readies the encoder.
uint32_t InitStream(LameLibrary& lib, const EncoderSettings& s, uint32_t& SamplesPerChunk,
                    uint32_t& OutBufferSize, TBeStream& Stream) {
    Stream = nullptr;
    // The mode indexes kModes below, which has four entries, so anything above 3 must be turned
    // away here.
    if (s.Mode > 3 || s.SampleRate == 0)
        return kBeInvalidParameters;
    lame_global_flags* flags = CodecCall(lib.init);
    if (!flags)
        return kBeInvalidFormat;
    auto state = std::make_unique<TBeStreamState>();
    state->Flags = flags;
    // Mode 3 is MONO in kModes; the three others all take two channels.
    state->Channels = s.Mode == 3 ? 1 : 2;
    static const MPEG_mode kModes[] = {STEREO, JOINT_STEREO, DUAL_CHANNEL, MONO};
    CodecCall(lib.inRate, flags, int(s.SampleRate));
    if (s.ResampleRate)
        CodecCall(lib.outRate, flags, int(s.ResampleRate));
    CodecCall(lib.channels, flags, state->Channels);
    CodecCall(lib.mode, flags, kModes[s.Mode]);
    CodecCall(lib.bitRate, flags, int(s.BitRate));
    if (s.Quality >= 0)
        CodecCall(lib.quality, flags, s.Quality);
    if (s.EnableVBR) {
        // A given average bit rate selects ABR; otherwise VBR runs by quality alone. The maximum
        // is passed on in either case, when there is one.
        CodecCall(lib.vbr, flags, s.ABRBitRate ? vbr_abr : vbr_default);
        CodecCall(lib.vbrQuality, flags, int(s.VBRQuality));
        if (s.ABRBitRate)
            CodecCall(lib.abr, flags, int(s.ABRBitRate));
        if (s.MaxBitRate)
            CodecCall(lib.vbrMax, flags, int(s.MaxBitRate));
    }
    // The first frame is kept for the information frame, also at a constant rate: it carries the
    // encoder's delay and padding, without which decoders play more samples than were encoded.
    CodecCall(lib.vbrTag, flags, 1);
    CodecCall(lib.crc, flags, int(s.CRC != 0));
    CodecCall(lib.copyright, flags, int(s.Rights != 0));
    CodecCall(lib.original, flags, int(s.Original != 0));
    CodecCall(lib.extension, flags, int(s.Private != 0));
    if (CodecCall(lib.initParams, flags) < 0) {
        // LAME's handle has to be closed by hand here, while the unique_ptr frees the record on
        // return.
        CodecCall(lib.close, flags);
        state->Flags = nullptr;
        return kBeInvalidParameters;
    }
    // Counts interleaved samples: 1152 * 2 = 2304 for stereo, 1152 for mono.
    SamplesPerChunk = kFrameSamples * uint32_t(state->Channels);
    // The encoder's own rule for a safe output buffer: 1.25 times the samples plus 7200 bytes.
    OutBufferSize = state->OutBufferSize = kFrameSamples * 5 / 4 + 7200;
    Stream = state.release();
    return kBeSuccess;
}

// What a call answers without reaching the library (missing, or no stream), else success.
uint32_t CallAnswer(const LameLibrary& lib, uint32_t missing, TBeStream Stream, uint32_t& OutBytes) {
    // Cleared before any check, so a caller that writes OutBytes bytes after a failed call writes
    // none. For the LAME style the missing code and kBeInvalidHandle are both 4; for the Blade
    // style they differ.
    OutBytes = 0;
    if (!lib.library.Loaded())
        return missing;
    return Stream && Stream->Flags ? kBeSuccess : kBeInvalidHandle;
}

uint32_t EncodeChunk(LameLibrary& lib, uint32_t missing, TBeStream Stream, uint32_t Samples,
                     const int16_t* Input, uint8_t* Output, uint32_t& OutBytes) {
    if (const uint32_t answer = CallAnswer(lib, missing, Stream, OutBytes); answer != kBeSuccess)
        return answer;
    // LAME counts frames, the caller interleaved samples: 2304 stereo samples are 1152 frames. The
    // last chunk may be shorter.
    const int frames = int(Samples / uint32_t(Stream->Channels));
    const int capacity = int(Stream->OutBufferSize);
    // Mono goes through the call with separate channels, given the same samples as left and right.
    // The const_cast is needed because LAME declares the interleaved input without const.
    const int n = Stream->Channels == 1
                      ? CodecCall(lib.encode, Stream->Flags, Input, Input, frames, Output, capacity)
                      : CodecCall(lib.encodeInterleaved, Stream->Flags, const_cast<short*>(Input), frames,
                                  Output, capacity);
    if (n < 0)
        return kBeInvalidParameters;
    // Zero bytes is a success too: LAME holds samples back until it can complete a frame.
    OutBytes = uint32_t(n);
    return kBeSuccess;
}

// Writes out what LAME still holds, but leaves the stream open, since InfoFrame and CloseStream
// need it afterwards.
uint32_t DeinitStream(LameLibrary& lib, uint32_t missing, TBeStream Stream, uint8_t* Output,
                      uint32_t& OutBytes) {
    if (const uint32_t answer = CallAnswer(lib, missing, Stream, OutBytes); answer != kBeSuccess)
        return answer;
    const int n = CodecCall(lib.flush, Stream->Flags, Output, int(Stream->OutBufferSize));
    if (n < 0)
        return kBeInvalidParameters;
    OutBytes = uint32_t(n);
    return kBeSuccess;
}

uint32_t InfoFrame(LameLibrary& lib, uint32_t missing, TBeStream Stream, uint8_t* Output, uint32_t Capacity,
                   uint32_t& OutBytes) {
    if (const uint32_t answer = CallAnswer(lib, missing, Stream, OutBytes); answer != kBeSuccess)
        return answer;
    const size_t n = CodecCall(lib.tagFrame, Stream->Flags, Output, size_t(Capacity));
    // When the buffer is too small, LAME copies nothing and returns the size it would need, so a
    // result above Capacity means that Output was not filled.
    if (n > Capacity)
        return kBeInvalidParameters;
    OutBytes = uint32_t(n);
    return kBeSuccess;
}

// Does not go through CallAnswer, because a record without Flags still has to be deleted. The
// pointer is dead after a success and must not be used again.
uint32_t CloseStream(LameLibrary& lib, uint32_t missing, TBeStream Stream) {
    if (!lib.library.Loaded())
        return missing;
    if (!Stream)
        return kBeInvalidHandle;
    if (Stream->Flags)
        CodecCall(lib.close, Stream->Flags);
    delete Stream;
    return kBeSuccess;
}

} // namespace

bool InitLameDll() {
    return gLame.Load();
}

bool LameAvailable() {
    return gLame.library.Loaded();
}

bool LoadBladeEnc() {
    return gBlade.Load();
}

bool BladeEncAvailable() {
    return gBlade.library.Loaded();
}

// Close all streams first: once a library is unloaded, CloseStream answers the missing code before
// it gets to the stream.
void FreeMp3Encoders() {
    gLame.library.Unload();
    gBlade.library.Unload();
}

uint32_t beInitStream(const TLameConfig& c, uint32_t& SamplesPerChunk, uint32_t& OutBufferSize,
                      TBeStream& Stream) {
    Stream = nullptr;
    if (!LameAvailable())
        return kLameMissing;
    if (c.Kind != TLameConfig::kKindLame)
        return kBeInvalidFormat;
    // Filled by position in the order of EncoderSettings. Nearly all fields have the same type, so
    // a swapped pair would compile without a word.
    EncoderSettings s{
        c.SampleRate, c.ResampleRate,         c.Mode,           c.BitRate, c.MaxBitRate, c.EnableVBR,
        c.VBRQuality, c.ABRBitRate,           c.WriteVBRHeader, c.CRC,     c.Rights,     c.Original,
        c.Private,    PresetQuality(c.Preset)};
    return InitStream(gLame, s, SamplesPerChunk, OutBufferSize, Stream);
}

uint32_t beEncodeChunk(TBeStream Stream, uint32_t Samples, const int16_t* Input, uint8_t* Output,
                       uint32_t& OutBytes) {
    return EncodeChunk(gLame, kLameMissing, Stream, Samples, Input, Output, OutBytes);
}

uint32_t beDeinitStream(TBeStream Stream, uint8_t* Output, uint32_t& OutBytes) {
    return DeinitStream(gLame, kLameMissing, Stream, Output, OutBytes);
}

uint32_t beInfoFrame(TBeStream Stream, uint8_t* Output, uint32_t Capacity, uint32_t& OutBytes) {
    return InfoFrame(gLame, kLameMissing, Stream, Output, Capacity, OutBytes);
}

uint32_t beCloseStream(TBeStream Stream) {
    return CloseStream(gLame, kLameMissing, Stream);
}

// Only the constant bit rate settings exist in this record; the resampling, VBR and quality fields
// keep the defaults of EncoderSettings.
uint32_t BladeInitStream(const TBladeConfig& c, uint32_t& SamplesPerChunk, uint32_t& OutBufferSize,
                         TBeStream& Stream) {
    Stream = nullptr;
    if (!BladeEncAvailable())
        return kBladeMissing;
    if (c.Kind != 0)
        return kBeInvalidFormat;
    EncoderSettings s;
    s.SampleRate = c.SampleRate;
    s.Mode = c.Mode;
    s.BitRate = c.BitRate;
    s.CRC = c.CRC;
    s.Rights = c.Rights;
    s.Original = c.Original;
    s.Private = c.Private;
    return InitStream(gBlade, s, SamplesPerChunk, OutBufferSize, Stream);
}

// Takes streams from BladeInitStream only: the check for a loaded library and the function
// pointers are those of gBlade, not of gLame.
uint32_t BladeEncodeChunk(TBeStream Stream, uint32_t Samples, const int16_t* Input, uint8_t* Output,
                          uint32_t& OutBytes) {
    return EncodeChunk(gBlade, kBladeMissing, Stream, Samples, Input, Output, OutBytes);
}

uint32_t BladeDeinitStream(TBeStream Stream, uint8_t* Output, uint32_t& OutBytes) {
    return DeinitStream(gBlade, kBladeMissing, Stream, Output, OutBytes);
}

uint32_t BladeInfoFrame(TBeStream Stream, uint8_t* Output, uint32_t Capacity, uint32_t& OutBytes) {
    return InfoFrame(gBlade, kBladeMissing, Stream, Output, Capacity, OutBytes);
}

uint32_t BladeCloseStream(TBeStream Stream) {
    return CloseStream(gBlade, kBladeMissing, Stream);
}
