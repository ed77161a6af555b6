#pragma once

#include <cstdint>
#include <string>

#include "audiofile/encoder_configs.h"

// The Ogg Vorbis libraries, loaded at run time by their sonames: the decoder (libvorbisfile), the
// encoder (libvorbisenc), the codec (libvorbis) and the container (libogg). Vorbis counts as
// loaded only when all four are there.
inline constexpr const char* kVorbisLibraries[] = {"libvorbisfile.so.3", "libvorbisenc.so.2",
                                                   "libvorbis.so.0", "libogg.so.0"};
inline constexpr int kVorbisEndOfStream = 8195;
inline constexpr int kVorbisFailed = -1;

struct TVorbisDecoderState;

// What the decoder tells about the open stream. First and Second are set by the caller before
// opening (256 and 0).
struct TVorbisDecoder {
    int32_t First = 256;
    int32_t Second = 0;
    int32_t Unused = 0;
    int32_t Duration = 0; // milliseconds
    int32_t Position = 0; // milliseconds, kept by the decoder
    int32_t BufferSize = 0;
    int32_t BitRate = 0;
    int32_t SampleRate = 0;
    int16_t Channels = 0;
    TVorbisDecoderState* State = nullptr;
};

// The texts of a stream's comment header (a decoder fills Artist, Album and Title), or the tags
// an export writes.
struct TVorbisComment {
    std::string Artist, Album, Title, Comment, Genre, EncodedBy, Date;
};

struct TVorbisEncoderState;
using TVorbisEncoder = TVorbisEncoderState*;

bool LoadVorbisDll();
bool VorbisLoaded();
void FreeVorbisDll();
// The library files of Vorbis that could not be loaded, joined by ", " (the decoder's file when
// no load was tried yet).
std::string MissingVorbisFiles();

// 0 on success; Comment receives the stream's texts.
int vbDecOpen(TVorbisDecoder& Decoder, TVorbisComment& Comment, const std::string& FileName);
// Fills Buffer with up to Capacity bytes of interleaved 16-bit samples; Bytes tells how many.
// Answers 0 for a delivered block, kVorbisEndOfStream at the end (nothing delivered), another
// value when nothing usable came (the caller may read again).
int vbDecRead(TVorbisDecoder& Decoder, uint8_t* Buffer, int Capacity, int& Bytes);
void vbDecSeek(TVorbisDecoder& Decoder, int32_t Milliseconds);
void vbDecClose(TVorbisDecoder& Decoder);

// SamplesPerChunk: the interleaved 16-bit samples each write takes at most; OutBufferSize: the
// bytes an output buffer needs for one call. 0 on success.
int vbEncOpen(const TVorbisConfig& Config, const TVorbisComment& Comment, uint32_t& SamplesPerChunk,
              uint32_t& OutBufferSize, TVorbisEncoder& Encoder);
int vbEncWrite(TVorbisEncoder Encoder, uint32_t Samples, const int16_t* Input, uint8_t* Output,
               uint32_t& OutBytes);
// Flushes the last data and closes the stream; Output must hold OutBufferSize bytes and may be
// called again while it answers 1 (more output is waiting), 0 when all was given.
int vbEncClose(TVorbisEncoder Encoder, uint8_t* Output, uint32_t& OutBytes);

// "Ver 1.03 (Engine Ver : 1.00, Date : 2020-7-4)" for the loaded library, empty when it is not
// loaded: the library's version, and the engine and date of the vendor text its encoder writes.
std::string VorbisVersionText();
// The same text from the library's version text ("Xiph.Org libVorbis 1.3.7") and its encoder's
// vendor text ("Xiph.Org libVorbis I 20200704 (Reducing Environment)"); what cannot be read
// from them shows as 0.
std::string VorbisVersionTextOf(const std::string& version, const std::string& vendor);
