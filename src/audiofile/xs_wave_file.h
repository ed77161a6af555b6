#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "audiofile/riff_limit.h"
#include "audiofile/wave_file_stream.h"
#include "audiofile/wave_format.h"

// One block of samples handed to a take: Count values of Size bytes in the device's Format.
struct TXSWaveBlock {
    void* Data = nullptr;
    int32_t Count = 0;
    int32_t Size = 0;
    const WAVEFORMATEX* Format = nullptr;
};

// A take that grows block by block while a document records: each input block is converted on
// the fly to the take's channel count and sample size and appended to a canonical WAV file, so
// that a finished take needs no second pass. The buffers grow to 18 times the largest block and
// stay, so that steady recording allocates nothing.
class TCustomXSWaveFile {
public:
    TCustomXSWaveFile();
    virtual ~TCustomXSWaveFile();
    TCustomXSWaveFile(const TCustomXSWaveFile&) = delete;
    TCustomXSWaveFile& operator=(const TCustomXSWaveFile&) = delete;

    virtual bool Open(const std::string& name);
    // Completes the header and closes the take under name; false, with nothing changed, for a
    // name that is empty once trimmed.
    virtual bool Finish(const std::string& name) = 0;
    // Writes a block of 32-bit floats: as integers into a 32-bit integer take, as they are into
    // a float take; true when every byte was written.
    virtual bool WriteSamples(TXSWaveBlock& block) = 0;
    virtual bool ReadBlock(TXSWaveBlock& block) = 0;
    virtual void Close();
    // Creates the take file and writes the header; raises EFCreateError or EWriteError.
    virtual void StartNew() = 0;

    // Channel choice 0 same as the input, 1 mono, 2 stereo; channel mode 0 both, 1 left, 2 right
    // of a stereo input; bit choice 0 same as the input, 1 8-bit, 2 16-bit, 3 32-bit integer,
    // 4 32-bit float.
    void SetupFormat(int16_t channelChoice, uint8_t channelMode, int16_t bitChoice,
                     const TXSWaveBlock& block);
    void SetFormat(const WAVEFORMATEX& format);
    // The first free "RecordTake" + N + ".wav" in folder; raises EFCreateError.
    void SetTakeFolder(const std::string& folder);
    // Converts and appends one block. False once a write stored less than asked (a full disk) or
    // the data reached MaxDataBytes: the take then keeps the whole frames written so far and
    // appends nothing more.
    bool WriteBlock(const TXSWaveBlock& block);
    void UpdateHeaderSizes();
    // Closes the take and deletes its file.
    void Discard();
    void AllocateBuffers();
    void FreeBuffers();

    bool Started() const { return Stream != nullptr; }
    bool Stopped() const { return stopped_; }
    bool SizeLimitReached() const { return sizeLimitReached_; }
    // Any thread: the sample bytes written so far.
    int64_t GetBytesWritten() const { return BytesWritten.load(std::memory_order_relaxed); }

    // The most sample bytes the take's canonical WAV file can hold.
    static constexpr int64_t kMaxWaveDataBytes = MaxWaveDataBytes(kRiffHeaderSize);

    uint8_t ChannelMode = 0;
    void* BlockBufferRaw = nullptr;
    uint8_t* BlockBuffer = nullptr;
    void* ConvertBufferRaw = nullptr;
    uint8_t* ConvertBuffer = nullptr;
    std::unique_ptr<TWaveFileStream> Stream;
    std::string FileName = "Untitled.wav";
    WAVEFORMATEX Format{};
    TRiffHeader Header{};
    int32_t BufferSize = 512;
    std::atomic<int64_t> BytesWritten{0};
    // The data stop, whole frames, before they pass this many bytes.
    int64_t MaxDataBytes = kMaxWaveDataBytes;

protected:
    // The data bytes a header states for file bytes of data: whole frames within MaxDataBytes.
    int64_t WholeFrameBytes(int64_t bytes) const;

private:
    void SelectChannel(uint8_t* data, int64_t bytes, int bits) const;

    bool stopped_ = false;
    bool sizeLimitReached_ = false;
};

// Adds nothing to its base.
class TXSWaveFile : public TCustomXSWaveFile {};
