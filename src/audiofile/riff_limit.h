#pragma once

#include <cstdint>
#include <string>

#include "base/stream_errors.h"

// A RIFF file states its size, and every chunk its own, in 32 bits: the RIFF size, the bytes after
// the file's first 8 (its id and the size field itself), is at most 4 GB - 1 byte. Every writer of
// a WAV file asks these before it writes, so that no size is ever cut to 32 bits: a WAV file that
// would be longer is refused, with the text below.
inline constexpr int64_t kMaxRiffSize = 0xFFFFFFFFLL;
inline constexpr int64_t kMaxRiffFileBytes = kMaxRiffSize + 8;

// The length of a WAV file whose data, dataBytes long, follow before bytes (everything up to them,
// the data chunk's own header included) and are followed by their pad byte when odd, then by after
// bytes of chunks.
constexpr int64_t WaveFileBytes(int64_t before, int64_t dataBytes, int64_t after = 0) {
    return before + dataBytes + dataBytes % 2 + after;
}

// Whether a RIFF file of fileBytes can state its size.
constexpr bool RiffFits(int64_t fileBytes) {
    return fileBytes <= kMaxRiffFileBytes;
}

// The most data bytes a WAV file with before and after bytes round its data can hold: an even
// count, as odd data take a pad byte.
constexpr int64_t MaxWaveDataBytes(int64_t before, int64_t after = 0) {
    const int64_t room = kMaxRiffFileBytes - before - after;
    return room - room % 2;
}

// A WAV file that would not fit; what() is the text the user is told.
class EWaveTooLarge : public EWriteError {
public:
    using EWriteError::EWriteError;
};

// "<subject> would be 4,298,000,044 bytes long, and a WAV file holds at most 4 GB (4,294,967,303
// bytes)."
std::string WaveTooLargeText(const std::string& subject, int64_t fileBytes);

// Raises EWaveTooLarge with prefix + WaveTooLargeText(subject, fileBytes) + suffix unless a RIFF
// file of fileBytes fits.
void CheckRiffFits(int64_t fileBytes, const std::string& subject, const std::string& prefix = {},
                   const std::string& suffix = {});

// Writes the RIFF size of a file of fileBytes into the 4 bytes at field; raises EWaveTooLarge,
// writing nothing, for a file that does not fit.
void PutRiffSize(uint8_t* field, int64_t fileBytes);
