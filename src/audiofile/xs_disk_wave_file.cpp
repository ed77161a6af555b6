/*
 * Writes a WAV file through one stream: StartNew puts the header down, WriteSamples appends blocks
 * after it, and Finish rewrites the header, closes the stream and renames the file if the target
 * name differs. Open instead attaches to a file that already exists.
 */
#include "audiofile/xs_disk_wave_file.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "audiofile/sample_convert.h"
#include "base/string_helpers.h"

namespace fs = std::filesystem;

TXSCustomDiskWaveFile::TXSCustomDiskWaveFile() = default;

TXSCustomDiskWaveFile::~TXSCustomDiskWaveFile() {
    Stream.reset();
}

bool TXSCustomDiskWaveFile::Open(const std::string& name) {
    std::error_code ignored;
    if (!fs::exists(name, ignored))
        return false;
    Stream = std::make_unique<TWaveFileStream>(name, fmOpenReadWriteExclusive);
    return true;
}

bool TXSCustomDiskWaveFile::Finish(const std::string& name) {
    const std::string target = Trim(name);
    if (target.empty())
        return false;
    UpdateHeaderSizes();
    if (Stream) {
        const uint32_t data = GetLE32(&Header[40]);
        // The data chunk of odd size is padded, as its RIFF size says.
        if (data % 2 != 0) {
            const uint8_t pad = 0;
            // With 1001 data bytes the pad lands at offset 1045.
            Stream->WriteAt(kRiffHeaderSize + data, &pad, 1);
        }
        Stream->WriteAt(0, Header.data(), kRiffHeaderSize);
        // Closed before the rename; if that fails, FileName still names the file just written.
        Stream.reset();
    }
    if (FileName == target)
        return true;
    std::error_code error;
    fs::rename(FileName, target, error);
    if (error)
        return false;
    FileName = target;
    return true;
}

bool TXSCustomDiskWaveFile::WriteSamples(TXSWaveBlock& block) {
    if (!Stream)
        return false;
    // Here samples arrive as floats and are converted within the caller's buffer, so the same
    // block must not be passed in twice.
    if (Format.wBitsPerSample == 32 && Format.wFormatTag == WAVE_FORMAT_PCM) {
        auto* bytes = static_cast<uint8_t*>(block.Data);
        for (int32_t i = 0; i < block.Count; ++i) {
            float value = 0;
            std::memcpy(&value, bytes + 4 * i, 4);
            const int32_t integer = FloatToInt32(value);
            std::memcpy(bytes + 4 * i, &integer, 4);
        }
    }
    const int64_t written = Stream->Write(block.Data, block.Size);
    // A short write is counted too, though it answers false.
    BytesWritten.fetch_add(written, std::memory_order_relaxed);
    return written == block.Size;
}

bool TXSCustomDiskWaveFile::ReadBlock(TXSWaveBlock& block) {
    if (Stream)
        Stream->Read(block.Data, block.Size);
    return true;
}

void TXSCustomDiskWaveFile::Close() {
    Stream.reset();
    TXSWaveFile::Close();
    BufferSize = 0;
}

void TXSCustomDiskWaveFile::StartNew() {
    // The old stream must go first: the assignment below would free it only after the new one had
    // opened, and two on one file can clash over sharing.
    Stream.reset();
    Stream = std::make_unique<TWaveFileStream>(FileName, fmCreate);
    Stream->WriteBuffer(Header.data(), kRiffHeaderSize);
}
