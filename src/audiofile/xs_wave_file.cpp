/*
 * Turns recorded sample blocks into the data of a WAV take. SetupFormat or SetFormat settles
 * Format and Header first, because both the conversion and the rounding to whole frames depend on
 * them. WriteBlock then copies each block into BlockBuffer, adapts its channels, converts the
 * sample size into ConvertBuffer and appends the result to Stream, which must already be open.
 * UpdateHeaderSizes brings the sizes in Header into line with the stored data.
 */
#include "audiofile/xs_wave_file.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "audiofile/sample_convert.h"
#include "base/buffer_mem.h"
#include "base/file_helpers.h"

TCustomXSWaveFile::TCustomXSWaveFile() {
    MakeWaveFormat(2, 44100, 16, Format);
    MakeRiffHeader(Format, Header);
    AllocateBuffers();
}

TCustomXSWaveFile::~TCustomXSWaveFile() {
    FreeBuffers();
}

bool TCustomXSWaveFile::Open(const std::string&) {
    return false;
}

void TCustomXSWaveFile::Close() {
    // BufferSize keeps its value, so WriteBlock would not allocate again for a block that fits it;
    // AllocateBuffers has to run before the buffers are used again.
    FreeBuffers();
}

void TCustomXSWaveFile::SetupFormat(int16_t channelChoice, uint8_t channelMode, int16_t bitChoice,
                                    const TXSWaveBlock& block) {
    ChannelMode = channelMode;
    const WAVEFORMATEX& input = *block.Format;
    int channels = 1;
    // Picking one side of a stereo input leaves one channel: stereo with mode 2 gives a mono take,
    // with mode 0 a stereo one.
    if (channelChoice == 0)
        channels = input.nChannels == 2 && channelMode != 0 ? 1 : input.nChannels;
    else if (channelChoice == 2)
        channels = 2;
    int bits = 16;
    int tag = WAVE_FORMAT_PCM;
    switch (bitChoice) {
    case 0:
        bits = input.wBitsPerSample;
        // The input's tag matters only at 32 bits, where samples may be integer or float; a 24-bit
        // input gives a 24-bit PCM take.
        tag = bits == 32 ? input.wFormatTag : WAVE_FORMAT_PCM;
        break;
    case 1:
        bits = 8;
        break;
    case 3:
        bits = 32;
        break;
    case 4:
        bits = 32;
        tag = WAVE_FORMAT_IEEE_FLOAT;
        break;
    default:
        break;
    }
    WAVEFORMATEX format{};
    MakeWaveFormatTag(tag, channels, static_cast<int>(input.nSamplesPerSec), bits, format);
    SetFormat(format);
}

void TCustomXSWaveFile::SetFormat(const WAVEFORMATEX& format) {
    CopyWaveFormat(format, Format);
    MakeRiffHeader(Format, Header);
}

void TCustomXSWaveFile::SetTakeFolder(const std::string& folder) {
    // GetUniqueFileName claims the name by creating an empty file, so the file exists before any
    // sample is written.
    FileName = GetUniqueFileName("RecordTake", folder, ".wav");
}

// Mode 1 copies the left sample over the right one, mode 2 the right over the left, for every
// sample size.
void TCustomXSWaveFile::SelectChannel(uint8_t* data, int64_t bytes, int bits) const {
    const int64_t size = BytesPerSample(bits);
    const int64_t frames = bytes / (2 * size);
    for (int64_t f = 0; f < frames; ++f) {
        uint8_t* left = data + f * 2 * size;
        uint8_t* right = left + size;
        // Any mode other than 1 would take the else branch, so the caller must let only modes 1
        // and 2 through.
        if (ChannelMode == 1)
            std::memcpy(right, left, static_cast<size_t>(size));
        else
            std::memcpy(left, right, static_cast<size_t>(size));
    }
}

bool TCustomXSWaveFile::WriteBlock(const TXSWaveBlock& block) {
    if (stopped_ || !Stream)
        return false;
    int64_t n = block.Size;
    // An empty block is no failure: true lets the recording go on.
    if (n <= 0 || block.Format == nullptr)
        return true;
    // Channels and sample size can both grow: 512 bytes of 8-bit mono become 1024 as stereo and
    // 4096 at 32 bits, well inside 18 * 512 = 9216. Reallocating drops the old contents, so it
    // comes before the copy.
    if (BufferSize < 18 * n) {
        BufferSize = static_cast<int32_t>(18 * n);
        AllocateBuffers();
    }
    std::memcpy(BlockBuffer, block.Data, static_cast<size_t>(n));
    const WAVEFORMATEX& input = *block.Format;
    const int bits = input.wBitsPerSample;
    if (input.nChannels == 2 && (ChannelMode == 1 || ChannelMode == 2))
        SelectChannel(BlockBuffer, n, bits);
    if (input.nChannels == 2 && Format.nChannels == 1) {
        StereoToMono(BlockBuffer, bits, input.wFormatTag, static_cast<size_t>(n));
        // n follows the valid bytes in BlockBuffer, since ConvertBits is told how much to convert.
        n /= 2;
    } else if (input.nChannels == 1 && Format.nChannels == 2) {
        MonoToStereo(BlockBuffer, ConvertBuffer, bits, input.wFormatTag, static_cast<size_t>(n));
        n *= 2;
    }
    int64_t m =
        static_cast<int64_t>(ConvertBits(BlockBuffer, ConvertBuffer, input, Format, static_cast<size_t>(n)));
    // With 4-byte frames and a limit of 1002, 1000 bytes are usable; after 900, a block of 160 is
    // cut to 100 and the take stops. A block that fits exactly does not stop it, the next one
    // does.
    const int64_t room = WholeFrameBytes(MaxDataBytes) - GetBytesWritten();
    if (m > room) {
        m = WholeFrameBytes(room);
        sizeLimitReached_ = true;
    }
    const int64_t written = m > 0 ? Stream->Write(ConvertBuffer, m) : 0;
    BytesWritten.fetch_add(written, std::memory_order_relaxed);
    // Nothing in this class clears stopped_, so a later block cannot be appended behind a gap.
    if (written < m || sizeLimitReached_)
        stopped_ = true;
    return !stopped_;
}

int64_t TCustomXSWaveFile::WholeFrameBytes(int64_t bytes) const {
    const int64_t align = Format.nBlockAlign > 0 ? Format.nBlockAlign : 1;
    const int64_t limited = bytes < MaxDataBytes ? bytes : MaxDataBytes;
    return limited > 0 ? limited / align * align : 0;
}

void TCustomXSWaveFile::UpdateHeaderSizes() {
    int64_t data = GetBytesWritten();
    if (Stream) {
        // The stream's real size counts here, not BytesWritten. With 4-byte frames, 1003 data
        // bytes give 1000 and the last 3 are cut off. Only Header in memory changes; it is not
        // written to the stream here.
        const int64_t size = Stream->Size();
        data = WholeFrameBytes(size - kRiffHeaderSize);
        // A write that stopped inside a frame left a part of it: the file ends with whole frames.
        if (size > kRiffHeaderSize + data) {
            try {
                Stream->SetSize(kRiffHeaderSize + data);
            } catch (const std::system_error&) {
                // The header still states only the whole frames; the rest is never read.
            }
        }
    }
    SetRiffHeaderSizes(Header, WholeFrameBytes(data));
}

void TCustomXSWaveFile::Discard() {
    // Closing comes before the removal; clearing the name afterwards keeps a second call from
    // deleting a file.
    Close();
    std::error_code ignored;
    if (!FileName.empty())
        std::filesystem::remove(FileName, ignored);
    FileName.clear();
}

void TCustomXSWaveFile::AllocateBuffers() {
    FreeBuffers();
    GetBufferMem(BlockBufferRaw, BlockBuffer, BufferSize);
    GetBufferMem(ConvertBufferRaw, ConvertBuffer, BufferSize);
}

void TCustomXSWaveFile::FreeBuffers() {
    FreeBufferMem(BlockBufferRaw, BlockBuffer);
    FreeBufferMem(ConvertBufferRaw, ConvertBuffer);
}
