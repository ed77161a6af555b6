#pragma once

#include <cstdint>
#include <string>

#include "audiofile/wave_format.h"

// Converts the samples between byte offsets dataStart and dataEnd of sourceName into
// destinationFormat and writes them to destinationName, with the canonical header unless
// destinationRaw. Up to three passes run in this order: bit size (or format tag), channels
// (1 <-> 2), sample rate. The destination appears only when every pass succeeded; the source is
// never changed. With equal formats the source file is copied. A short write of any pass, and
// any stream error, is raised with the text the user is told, after every file this made is
// gone; a format it cannot convert, or a short read, answers false.
// A pass reads a float sample that is not finite as silence, where it would become an integer's
// extreme or be spread over its neighbours; silenced, when given, receives how many of the
// source's samples were so once the conversion succeeded.
// A destination with a header that would be too long for a WAV file is refused before anything is
// written: EWaveTooLarge is raised.
bool ConvertWaveFile(const std::string& sourceName, const std::string& destinationName, int64_t dataStart,
                     int64_t dataEnd, const WAVEFORMATEX& sourceFormat, const WAVEFORMATEX& destinationFormat,
                     bool intermediateRaw, bool destinationRaw, int64_t* silenced = nullptr);

// The bytes of samples ConvertWaveFile makes of bytes of samples in sourceFormat, the resampled
// length rounded up.
int64_t ConvertedDataBytes(int64_t bytes, const WAVEFORMATEX& sourceFormat,
                           const WAVEFORMATEX& destinationFormat);
