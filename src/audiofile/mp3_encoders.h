#pragma once

#include <cstdint>

#include "audiofile/encoder_configs.h"

// The two MP3 encoder styles of the export. Linux has no BladeEnc: both styles run on the LAME
// library (libmp3lame), each loaded on its own and keeping its own settings record. A call while
// its library is missing answers kLameMissing or kBladeMissing without encoding.
inline constexpr char kLameLibrary[] = "libmp3lame.so.0";
inline constexpr uint32_t kLameMissing = 4;
inline constexpr uint32_t kBladeMissing = 400000004;
inline constexpr uint32_t kBeSuccess = 0;
inline constexpr uint32_t kBeInvalidFormat = 1;
inline constexpr uint32_t kBeInvalidParameters = 2;
inline constexpr uint32_t kBeInvalidHandle = 4;

struct TBeStreamState;
using TBeStream = TBeStreamState*;

bool InitLameDll();
bool LameAvailable();
bool LoadBladeEnc();
bool BladeEncAvailable();
void FreeMp3Encoders();

// SamplesPerChunk: the interleaved 16-bit samples each EncodeChunk takes at most; OutBufferSize:
// the bytes an output buffer needs for one call.
uint32_t beInitStream(const TLameConfig& Config, uint32_t& SamplesPerChunk, uint32_t& OutBufferSize,
                      TBeStream& Stream);
uint32_t beEncodeChunk(TBeStream Stream, uint32_t Samples, const int16_t* Input, uint8_t* Output,
                       uint32_t& OutBytes);
// Flushes the last frames.
uint32_t beDeinitStream(TBeStream Stream, uint8_t* Output, uint32_t& OutBytes);
// After the flush: the information frame (the encoder's delay, padding and length), which goes
// over the first frame of the stream in place of the empty one the encoder wrote there.
uint32_t beInfoFrame(TBeStream Stream, uint8_t* Output, uint32_t Capacity, uint32_t& OutBytes);
uint32_t beCloseStream(TBeStream Stream);

uint32_t BladeInitStream(const TBladeConfig& Config, uint32_t& SamplesPerChunk, uint32_t& OutBufferSize,
                         TBeStream& Stream);
uint32_t BladeEncodeChunk(TBeStream Stream, uint32_t Samples, const int16_t* Input, uint8_t* Output,
                          uint32_t& OutBytes);
uint32_t BladeDeinitStream(TBeStream Stream, uint8_t* Output, uint32_t& OutBytes);
uint32_t BladeInfoFrame(TBeStream Stream, uint8_t* Output, uint32_t Capacity, uint32_t& OutBytes);
uint32_t BladeCloseStream(TBeStream Stream);
